// Renderer, the backdrop: a copy of the window as the root queue's first
// commands leave it, drawn instead of them while they stand still under a
// busy frame.

#include "stage/renderer.h"

#include <algorithm>
#include <cstring>

#include "damage_boxes.h"
#include "frame_hash.h"
#include "stage/log.h"
#include "stage/texture.h"
#include "stage/view.h"

namespace stage {

using namespace detail;

// --- The backdrop -------------------------------------------------------------

void Renderer::Backdrop::release() {
  if (texture) glDeleteTextures(1, &texture);
  *this = Backdrop{};
}

void Renderer::leadingKeys(std::vector<uint64_t>& keys) {
  keys.clear();
  sortQueue(0);
  // What the picture rests on besides its commands.
  const Size design = view_->getDesignResolutionSize(), frame = view_->getFrameSize();
  const float state[] = {clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a, target_.viewport.getMinX(),
                         target_.viewport.getMinY(), target_.viewport.size.width, target_.viewport.size.height,
                         design.width, design.height, frame.width, frame.height};
  uint64_t key = hashBytes(0xBAC4D209ull, state, sizeof(state));
  for (const Command& command : queues_[0]) {
    if (command.kind != Command::Kind::Quads || keys.size() >= 4096) break;
    const Batch& batch = batches_[command.index];
    Texture2D* texture = batch.texture ? batch.texture.get() : white_.get();
    // A render target may be drawn into later in the frame than it is shown here.
    if (texture->isRenderable()) break;
    key = mixed(mixed(key, reinterpret_cast<uintptr_t>(texture)), texture->getContentId());
    key = mixed(mixed(key, reinterpret_cast<uintptr_t>(batch.program.get())),
                (static_cast<uint64_t>(batch.blend.src) << 32) ^ batch.blend.dst);
    for (uint32_t i = 0; i < batch.itemCount; ++i) key = mixed(key, items_[batch.firstItem + i].sig);
    keys.push_back(key);
  }
}

void Renderer::decideBackdrop(Damage damage, const std::vector<DamageBox>& boxes) {
  backdropUse_ = BackdropUse::None;
  const Size frame = view_->getFrameSize();
  const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
  if (!backdropOn_ || w <= 0 || h <= 0) {
    backdrop_.release();
    checkBackdrop_.release();
    lastLeadKeys_.clear();
    steadyFrames_ = 0;
    return;
  }
  leadingKeys(leadKeys_);
  size_t same = 0;
  while (same < leadKeys_.size() && same < lastLeadKeys_.size() && leadKeys_[same] == lastLeadKeys_[same]) ++same;
  lastLeadKeys_.swap(leadKeys_);
  const std::vector<uint64_t>& keys = lastLeadKeys_;
  // Screenshots are drawn command by command.
  if (!screenshotPath_.empty()) return;
  const size_t held = backdrop_.commands;
  if (backdrop_.texture && backdrop_.width == w && backdrop_.height == h && held > 0 && held <= keys.size() &&
      keys[held - 1] == backdrop_.key) {
    backdropUse_ = damage == Damage::None ? BackdropUse::None : BackdropUse::Draw;
    backdropCommands_ = static_cast<uint32_t>(held);
    backdropKey_ = backdrop_.key;
    return;
  }
  // What it held changed: the copy is given up (its memory too) until the
  // first commands stand still again.
  backdrop_.release();
  checkBackdrop_.release();
  double drawn = 0;
  if (damage == Damage::Whole) drawn = 1;
  else if (damage == Damage::Part) {
    for (const DamageBox& b : boxes) drawn += b.area();
    drawn /= double(w) * h;
  }
  const double lastDrawn = std::exchange(lastDamageShare_, drawn);
  steadyFrames_ = same >= 2 ? steadyFrames_ + 1 : 0;
  // Worth a copy: two or more layers that have stood still for a few frames
  // under changes that draw much of the window again, frame after frame.
  constexpr double kBusyShare = 0.2;
  if (steadyFrames_ >= 3 && drawn >= kBusyShare && lastDrawn >= kBusyShare) {
    backdropUse_ = BackdropUse::Build;
    backdropCommands_ = static_cast<uint32_t>(same);
    backdropKey_ = keys[same - 1];
  }
}

void Renderer::drawBackdrop(const Backdrop& backdrop) { drawWindowCopy(backdrop.texture); }

void Renderer::drawWindowCopy(GLuint texture) {
  const Size frame = view_->getFrameSize();
  const float w = frame.width, h = frame.height;
  glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
  setProjection(orthographic(0, w, 0, h));
  // Rows from the bottom, as the copy took them.
  const Color4B white{255, 255, 255, 255};
  const Quad quad{{{0, h}, white, {0, 1}}, {{0, 0}, white, {0, 0}}, {{w, h}, white, {1, 1}}, {{w, 0}, white, {1, 0}}};
  const double pixels = target_.damaged ? target_.damage.area() : double(w) * h;
  draws_.push_back(Draw{white_.get(), standard_.get(), BlendFunc::DISABLE, static_cast<uint32_t>(staging_.size()), 1,
                        pixels, texture, standardWhite_ != nullptr});
  staging_.push_back(quad);
  flush();
  const Rect vp = target_.viewport;
  glViewport(static_cast<GLint>(vp.getMinX()), static_cast<GLint>(vp.getMinY()), static_cast<GLsizei>(vp.size.width),
             static_cast<GLsizei>(vp.size.height));
  setProjection(target_.projection);
}

void Renderer::copyToBackdrop(Backdrop& backdrop) {
  flush();
  const Size frame = view_->getFrameSize();
  const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
  const GLenum format = windowCopyFormat();
  if (!backdrop.texture || backdrop.width != w || backdrop.height != h || backdrop.format != format) {
    backdrop.release();
    backdrop.texture = makeCopyTexture(w, h, format);
    backdrop.width = w;
    backdrop.height = h;
    backdrop.format = format;
  } else {
    glBindTexture(GL_TEXTURE_2D, backdrop.texture);
  }
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
  boundTexture_ = ~0u;
  if (glGetError() != GL_NO_ERROR) {
    // Not to be tried frame after frame (each try draws its frame whole).
    log("renderer: the window cannot be copied into a backdrop; frames draw every layer");
    backdrop.release();
    backdropOn_ = false;
    return;
  }
  backdrop.key = backdropKey_;
  backdrop.commands = backdropCommands_;
}

void Renderer::idleFrame() {
  if (inFrame_ || !view_ || !view_->hasContext()) return;
  if (backdropOn_ && !windowCopyWarm_) warmUpWindowCopy();
}

GLenum Renderer::windowCopyFormat() const {
  // The texture takes the picture's channels: one without alpha cannot be copied into RGBA.
  GLint alphaBits = 0;
  glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
  return alphaBits > 0 ? GL_RGBA : GL_RGB;
}

GLuint Renderer::makeCopyTexture(int width, int height, GLenum format) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
  return texture;
}

void Renderer::warmUpWindowCopy() {
  windowCopyWarm_ = true;
  glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
  // The same kind of picture a backdrop of this window is.
  const GLuint texture = makeCopyTexture(1, 1, windowCopyFormat());
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 1, 1);
  glDeleteTextures(1, &texture);
  boundTexture_ = ~0u;
  // A failure here is the backdrop's to find (it says so, once, and stops).
  for (int flags = 0; flags < 8 && glGetError() != GL_NO_ERROR; ++flags) {
  }
}

}  // namespace stage
