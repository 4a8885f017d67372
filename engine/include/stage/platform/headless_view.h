// HeadlessView: a view that draws into an offscreen EGL pbuffer, with no window.
//
// Uses Mesa's surfaceless EGL platform (no display server needed), an OpenGL
// ES 2 context and an RGBA8 pbuffer of the frame size, of colour alone as the
// game's window (or with depth 24 and stencil 8 when asked). Tests,
// screenshots and the headless runner draw with it; what is drawn stays in the
// pbuffer until the next frame, so it can be read back any time.
// swapBuffers() sends the frame to the driver and returns once the frame before
// it is drawn, as a window's swap does: at most one frame is ever in flight.
//
// create() gives null (and logs why) when EGL or the context is not available;
// callers then run without drawing. Changing the frame size makes a new pbuffer.
#pragma once

#include "stage/view.h"

namespace stage {

class HeadlessView : public View {
 public:
  // A pbuffer view of frameSize pixels named `name`, or null when EGL fails.
  static RefPtr<HeadlessView> create(const std::string& name, Size frameSize,
                                     Buffers buffers = Buffers::ColourOnly);
  ~HeadlessView() override;

  bool hasContext() const override { return context_ != nullptr; }
  void makeCurrent() override;
  void swapBuffers() override;
  // A pbuffer is one buffer, kept from frame to frame.
  int getBufferAge() override { return context_ ? 1 : 0; }
  void setFrameSize(Size pixels) override;
  void end() override;
  // Gives the view a new context that shares nothing with any other and lets
  // go of the old one: what a lost and restored context is to the GL names
  // made before. When the old one was the process's first context, the new
  // one takes its place for the views made later. The caller then calls
  // forgetGLContext(). False when EGL fails.
  bool replaceContext();

  HeadlessView(std::string name, Size frameSize);

 private:
  bool init(Buffers buffers);
  bool makeSurface();
  // Waits until the frame swapped last is drawn.
  void waitForPendingFrame();

  void* display_ = nullptr;
  void* config_ = nullptr;
  void* context_ = nullptr;
  void* surface_ = nullptr;
  void* pendingFrame_ = nullptr;  // the fence behind the frame swapped last, or null
};

}  // namespace stage
