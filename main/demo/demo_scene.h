// The engine demo: one scene that shows what stage draws (sprites, a label,
// progress bars, a particle fountain, a lens cut by nested clipping, a button)
// with pictures made in code, so it needs no asset files. The mouse (or a
// finger) moves the lens; the button starts and stops the fountain.
#pragma once

#include "stage/scene.h"

namespace demo {

// The demo scene for a 1024 x 768 design area. Uses the engine's Random source
// (seed it for repeatable pictures) and the DejaVu font when it is installed.
stage::RefPtr<stage::Scene> createDemoScene();

}  // namespace demo
