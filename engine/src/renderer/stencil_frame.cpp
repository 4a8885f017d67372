// Renderer, the stencil frame: the window's stand-in with a depth-stencil
// buffer, drawn into while clipping nodes draw in a window without a stencil,
// and copied into the window.

#include "stage/renderer.h"

#include "stage/log.h"
#include "stage/view.h"

namespace stage {

void Renderer::chooseWindowFramebuffer() {
  bool use = stencilWanted_ && windowStencilBits_ == 0 && !stencilFrameFailed_;
  const Size frame = view_->getFrameSize();
  const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
  if (use && (!stencilFrame_.framebuffer || w != stencilFrameWidth_ || h != stencilFrameHeight_)) {
    stencilFrameWidth_ = stencilFrameHeight_ = 0;
    invalidateStateCache();
    if (w > 0 && h > 0 && stencilFrame_.make(w, h)) {
      stencilFrameWidth_ = w;
      stencilFrameHeight_ = h;
    } else {
      // Not tried again frame after frame: clipping nodes draw unclipped.
      log("renderer: the window has no stencil and no %dx%d picture with one can be made; clipping nodes draw "
          "unclipped",
          w, h);
      stencilFrame_.release();
      stencilFrameFailed_ = true;
      use = false;
    }
    // A picture just made holds nothing yet.
    windowKnown_ = false;
  }
  // What the window or the stencil frame holds is not the last frame: this frame is drawn whole.
  if (use != stencilFrameInUse_) windowKnown_ = false;
  stencilFrameInUse_ = use;
  target_.framebuffer = use ? stencilFrame_.framebuffer : 0;
}

void Renderer::presentStencilFrame(const std::vector<DamageBox>* boxes) {
  flush();
  const size_t calls = drawCalls_, quads = drawnQuads_;
  const double pixels = drawnPixels_;
  const Target drawn = target_;
  // A window that keeps its back buffer holds the frame before, which the
  // stencil frame held too (a change of path draws a frame whole): the damage is
  // all that differs.
  const bool part = boxes && !boxes->empty() && view_->getBufferAge() == 1;
  const Size frame = view_->getFrameSize();
  target_ = Target{};
  target_.framebuffer = 0;
  target_.viewport = Rect(0, 0, frame.width, frame.height);
  target_.points = frame;
  target_.projection = orthographic(0, frame.width, 0, frame.height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  setStencilTest(false);
  // Every channel, whatever mask the frame left: the copy is exact.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  const size_t passes = part ? boxes->size() : 1;
  for (size_t p = 0; p < passes; ++p) {
    target_.damaged = part;
    target_.damage = part ? (*boxes)[p] : DamageBox{};
    applyScissor();
    drawWindowCopy(stencilFrame_.color);
  }
  glDisable(GL_SCISSOR_TEST);
  glColorMask(colorMask_[0], colorMask_[1], colorMask_[2], colorMask_[3]);
  target_ = drawn;
  const Rect& vp = target_.viewport;
  glViewport(static_cast<GLint>(vp.getMinX()), static_cast<GLint>(vp.getMinY()), static_cast<GLsizei>(vp.size.width),
             static_cast<GLsizei>(vp.size.height));
  setProjection(target_.projection);
  drawCalls_ = calls;
  drawnQuads_ = quads;
  drawnPixels_ = pixels;
}

}  // namespace stage
