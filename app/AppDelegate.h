// The application object: what the platform calls at launch, on going to the
// background and on coming back. It sets up the 1024 x 768 design space, starts
// the menu music, marks the first launch and runs the loading screen.
#pragma once

#include "stage/application.h"
#include "stage/layer.h"

class AppDelegate : public stage::ApplicationDelegate {
 public:
  AppDelegate();
  ~AppDelegate() override;

  // 8 bits per channel, 24-bit depth, 8-bit stencil, no multisampling.
  stage::SurfaceAttributes surfaceAttributes() const override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  // Squeezes a level scene's layer under the host's top banner (once the host
  // reports one) and restarts the menu music when it has stopped.
  static void GetBannerHeight(stage::Layer* layer);
};

// The single application object of the process, made by the host's entry point.
AppDelegate* createApplication();
AppDelegate* getApplication();
void destroyApplication();
