// Renderer, the draw check: each frame drawn again twice offscreen, with its
// damage and whole, and the two pictures compared pixel by pixel.

#include "stage/renderer.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>

#include "damage_boxes.h"
#include "stage/log.h"
#include "stage/texture.h"
#include "stage/view.h"

namespace stage {

using namespace detail;

namespace {

// Counts the pixels in which two RGBA pictures of w x h (rows from the bottom)
// differ, and notes the first of them (x, y from the top left) with both colours.
void countDifferences(Renderer::DrawCheckFailure& failure, const uint8_t* damaged, const uint8_t* whole, int w,
                      int h) {
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  for (size_t p = 0; p < bytes; p += 4) {
    if (std::memcmp(&damaged[p], &whole[p], 4) == 0) continue;
    if (failure.differingPixels++ > 0) continue;
    const size_t pixel = p / 4;
    failure.x = static_cast<int>(pixel % static_cast<size_t>(w));
    failure.y = h - 1 - static_cast<int>(pixel / static_cast<size_t>(w));
    std::memcpy(failure.damaged.data(), &damaged[p], 4);
    std::memcpy(failure.whole.data(), &whole[p], 4);
  }
}

}  // namespace

void Renderer::setDrawCheck(std::function<void(const DrawCheckFailure&)> onFailure) {
  checkFailure_ = std::move(onFailure);
  checkDamagedKnown_ = false;
  checkedFrames_ = 0;
  checkFailures_ = 0;
}

void Renderer::CheckTarget::release() {
  if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
  if (color) glDeleteTextures(1, &color);
  if (stencil) glDeleteRenderbuffers(1, &stencil);
  framebuffer = color = stencil = 0;
}

bool Renderer::CheckTarget::make(int w, int h) {
  release();
  glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenRenderbuffers(1, &stencil);
  glBindRenderbuffer(GL_RENDERBUFFER, stencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, w, h);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stencil);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) release();
  return complete;
}

bool Renderer::ensureCheckTargets() {
  const Size frame = view_->getFrameSize();
  const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
  if (w <= 0 || h <= 0) return false;
  if (checkDamaged_.framebuffer && checkWhole_.framebuffer && w == checkWidth_ && h == checkHeight_) return true;
  invalidateStateCache();
  checkWidth_ = checkHeight_ = 0;
  if (!checkDamaged_.make(w, h) || !checkWhole_.make(w, h)) {
    log("renderer: the draw check's pictures cannot be made; frames are not checked");
    checkDamaged_.release();
    checkWhole_.release();
    return false;
  }
  checkWidth_ = w;
  checkHeight_ = h;
  return true;
}

// Draws the frame again twice, with render targets as the frame left them:
// with the frame's damage into a picture that has followed every frame the
// way the window has, and whole into another, then compares the two. (Both
// offscreen: a window and a texture may be rasterised upside down from each
// other, which moves rounding by a level here and there.)
void Renderer::checkFrame() {
  if (!checkComparable_) {
    // Drawn whole, and so is the next frame, which brings the damage picture up to date.
    checkDamagedKnown_ = false;
    return;
  }
  const bool remade = !(checkDamaged_.framebuffer && checkWidth_ == static_cast<int>(view_->getFrameSize().width) &&
                        checkHeight_ == static_cast<int>(view_->getFrameSize().height));
  if (!ensureCheckTargets()) return;
  if (remade) checkDamagedKnown_ = false;
  const size_t calls = drawCalls_, quads = drawnQuads_;
  const double pixels = drawnPixels_;
  const Target window = target_;
  inEndFrame_ = true;
  skipTargets_ = true;
  rendering_ = true;
  const auto pass = [&](GLuint framebuffer, const std::vector<DamageBox>* damage, Backdrop* backdrop) {
    target_.framebuffer = framebuffer;
    drawWindow(damage, backdrop);
  };
  // A damage picture that missed frames (just made, or after a frame drawn whole without a check) is drawn whole.
  if (!checkDamagedKnown_ || lastDamage_ == Damage::Whole) pass(checkDamaged_.framebuffer, nullptr, &checkBackdrop_);
  else if (lastDamage_ == Damage::Part) pass(checkDamaged_.framebuffer, &lastDamageBoxes_, &checkBackdrop_);
  const bool compare = checkDamagedKnown_;
  checkDamagedKnown_ = true;
  // The whole picture is drawn as it is, command by command.
  pass(checkWhole_.framebuffer, nullptr, nullptr);
  skipTargets_ = false;
  inEndFrame_ = false;
  rendering_ = false;
  const size_t bytes = static_cast<size_t>(checkWidth_) * checkHeight_ * 4;
  checkWholePixels_.resize(bytes);
  checkDamagedPixels_.resize(bytes);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, checkWidth_, checkHeight_, GL_RGBA, GL_UNSIGNED_BYTE, checkWholePixels_.data());
  glBindFramebuffer(GL_FRAMEBUFFER, checkDamaged_.framebuffer);
  glReadPixels(0, 0, checkWidth_, checkHeight_, GL_RGBA, GL_UNSIGNED_BYTE, checkDamagedPixels_.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  target_ = window;
  glDisable(GL_SCISSOR_TEST);
  drawCalls_ = calls;
  drawnQuads_ = quads;
  drawnPixels_ = pixels;
  if (!compare) return;
  ++checkedFrames_;
  if (std::memcmp(checkWholePixels_.data(), checkDamagedPixels_.data(), bytes) == 0) return;
  DrawCheckFailure failure;
  failure.frame = checkFrame_;
  failure.damage = lastDamage_;
  failure.box = lastDamageBox_;
  countDifferences(failure, checkDamagedPixels_.data(), checkWholePixels_.data(), checkWidth_, checkHeight_);
  ++checkFailures_;
  // Compared from here on against the whole picture, so that one fault is told once.
  checkDamagedKnown_ = false;
  checkFailure_(failure);
}

// Draws a target group that was drawn in part again, whole, into a picture
// of its own, and compares it with the target (nested targets are not drawn again).
void Renderer::checkTargetGroup(uint32_t queueIndex, int depth, Texture2D* target) {
  const int w = target->getPixelsWide(), h = target->getPixelsHigh();
  const GLuint drawn = std::exchange(partialFramebuffer_, 0);
  if (!drawn || w <= 0 || h <= 0) return;
  if (!checkTarget_.framebuffer || w != checkTargetWidth_ || h != checkTargetHeight_) {
    checkTargetWidth_ = checkTargetHeight_ = 0;
    if (!checkTarget_.make(w, h)) return;
    checkTargetWidth_ = w;
    checkTargetHeight_ = h;
  }
  invalidateStateCache();
  const size_t calls = drawCalls_, quads = drawnQuads_;
  const double pixels = drawnPixels_;
  const bool skipping = skipTargets_;
  skipTargets_ = true;
  redirectFramebuffer_ = checkTarget_.framebuffer;
  runQueue(queueIndex, depth + 1, true);
  redirectFramebuffer_ = 0;
  skipTargets_ = skipping;
  drawCalls_ = calls;
  drawnQuads_ = quads;
  drawnPixels_ = pixels;
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  const size_t bytes = static_cast<size_t>(w) * h * 4;
  checkTargetPixels_.resize(bytes);
  checkTargetWholePixels_.resize(bytes);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glBindFramebuffer(GL_FRAMEBUFFER, drawn);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, checkTargetPixels_.data());
  glBindFramebuffer(GL_FRAMEBUFFER, checkTarget_.framebuffer);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, checkTargetWholePixels_.data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  if (std::memcmp(checkTargetPixels_.data(), checkTargetWholePixels_.data(), bytes) == 0) return;
  DrawCheckFailure failure;
  failure.frame = checkFrame_;
  failure.damage = Damage::Part;
  const DamageBox& d = queueTargetChange_[queueIndex];
  failure.box = d;
  countDifferences(failure, checkTargetPixels_.data(), checkTargetWholePixels_.data(), w, h);
  log("renderer: a render target of %dx%d drawn in part differs from it drawn whole", w, h);
  ++checkFailures_;
  checkFailure_(failure);
}

}  // namespace stage
