// Application: what the platform calls in the game.
//
// The platform (desktop window, headless runner, later Android and web) makes
// one delegate, asks for its surface attributes, calls
// applicationDidFinishLaunching() once, then runs frames; going to the
// background and coming back are reported as they happen.
#pragma once

namespace stage {

struct SurfaceAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8;
  int depth = 24, stencil = 8;
  int multisamples = 0;
};

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual SurfaceAttributes surfaceAttributes() const { return {}; }
  // Sets up the game and runs its first scene. Returns false when it cannot start.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}
};

}  // namespace stage
