// PixelCollision: hit tests on the visible pixels of sprites, answered by
// drawing into an offscreen target and reading the pixels back at once.
//
// - collidesWithPoint: does a point fall on a pixel of the sprite whose drawn
//   red is above zero? Only red and alpha are written, onto transparent black,
//   so transparent pixels never hit, and neither do opaque pixels without red
//   (pure black, green or blue): pictures meant for this test carry red.
// - collidesWithSprite: do two sprites overlap on pixels that both cover
//   (alpha above 50 where the red of one meets the blue of the other)?
//
// A sprite is tested at its world position with its own scale, rotation and
// anchor, but not its ancestors' scale or rotation. After a test the sprites
// are back in their places; collidesWithSprite leaves them with the standard
// sprite program and premultiplied-alpha blending.
//
// One instance for the process (getInstance). The target, a whole window of
// pixels, is made when a test first needs it, at the window's size then, and
// can be let go between tests (releaseTarget) by a scene that stops testing:
// every test clears what it reads first, so a target made again answers the
// same. Call only from input handlers or
// scheduled callbacks, never while a frame is being drawn. Without a renderer
// (logic-only runs) nothing is drawn and nothing hits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "stage/node.h"
#include "stage/render_texture.h"
#include "stage/renderer.h"
#include "stage/shader_program.h"
#include "stage/sprite.h"

class PixelCollision {
 public:
  // A node that, when visited, queues the reading of a rectangle of pixels of
  // the target being drawn into (the rows from the bottom up, 4 bytes R, G, B, A
  // a pixel). It is never added to a scene.
  class PixelReaderNode : public stage::Node {
   public:
    // A reader at `readPoint` (target pixels, origin bottom left) holding a 1 x 1 buffer.
    static stage::RefPtr<PixelReaderNode> create(stage::Vec2 readPoint);
    explicit PixelReaderNode(stage::Vec2 readPoint);
    ~PixelReaderNode() override;

    // Queues onDraw at this node's global z-order.
    void draw(stage::Renderer* renderer, const stage::AffineTransform& transform, uint32_t flags) override;
    // Reads the rectangle into the buffer (runs inside the renderer's queue).
    void onDraw();

    void setReadPoint(stage::Vec2 point) { readPoint_ = point; }
    stage::Vec2 getReadPoint() const { return readPoint_; }
    // Sets the size in pixels; the buffer grows to exactly w x 4 x h bytes when
    // the new area is larger than the old one, and never shrinks.
    void setReadSize(stage::Size size);
    stage::Size getReadSize() const { return readSize_; }
    uint8_t* getBuffer() { return buffer_.get(); }
    const uint8_t* getBuffer() const { return buffer_.get(); }
    size_t getBufferSize() const { return bufferSize_; }

   private:
    stage::CustomCommand command_;
    stage::Renderer* renderer_ = nullptr;  // the renderer the read was queued in
    stage::Vec2 readPoint_;
    stage::Size readSize_;
    std::unique_ptr<uint8_t[]> buffer_;
    size_t bufferSize_ = 0;
  };

  // The instance, made on the first call.
  static PixelCollision* getInstance();
  // The instance if one was made (and not deleted since), else null.
  static PixelCollision* getExisting() { return s_instance; }
  // Deletes the instance, if any.
  static void destroyInstance();
  virtual ~PixelCollision();

  // Whether `point` (in the space of the sprite's parent) lies on a red-bearing
  // pixel of the sprite. False for a point outside the window.
  bool collidesWithPoint(stage::Sprite* sprite, stage::Vec2 point);
  // Lets go of the offscreen target until a test needs it again.
  void releaseTarget();
  bool holdsTarget() const { return renderTexture_ != nullptr; }

  // Whether the boxes of a and b intersect and, with `pixelPerfect`, whether
  // visible pixels of both meet.
  bool collidesWithSprite(stage::Sprite* a, stage::Sprite* b, bool pixelPerfect);
  bool collidesWithSprite(stage::Sprite* a, stage::Sprite* b) { return collidesWithSprite(a, b, true); }

  // A rectangle, in target pixels, that holds the overlap of two boxes (and
  // sometimes more).
  stage::Rect getIntersection(const stage::Rect& r1, const stage::Rect& r2) const;
  // Queues the sprite drawn flat red (or flat blue) with additive blending at
  // its world position; returns its position before the call.
  stage::Vec2 renderSprite(stage::Sprite* sprite, stage::CustomCommand& command, bool red);
  // Gives the sprite the standard program and premultiplied-alpha blending back
  // and puts it at `position`.
  void resetSprite(stage::Sprite* sprite, stage::Vec2 position);

  PixelCollision(const PixelCollision&) = delete;
  PixelCollision& operator=(const PixelCollision&) = delete;

 private:
  PixelCollision();
  // The offscreen target, made at the window's size when there is none.
  stage::RenderTexture* target();
  // Draws what was queued into the target and reads, at once.
  void drawNow();

  static PixelCollision* s_instance;

  stage::RefPtr<stage::GLProgram> glProgram_;
  stage::RefPtr<stage::RenderTexture> renderTexture_;
  stage::RefPtr<PixelReaderNode> pixelReader_;
  stage::CustomCommand command1_;
  stage::CustomCommand command2_;
};
