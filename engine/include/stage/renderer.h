// Renderer: collects what the nodes draw in a frame and sends it to GL.
//
// The director calls beginFrame(), visits the running scene (each node's draw()
// adds commands) and calls endFrame(), which renders the queue.
#pragma once

namespace stage {

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void beginFrame() = 0;
  virtual void endFrame() = 0;
};

}  // namespace stage
