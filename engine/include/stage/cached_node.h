// CachedNode: a node whose children are drawn into an offscreen picture and
// shown from there, so that a part of the scene that seldom changes costs one
// picture's pixels a frame instead of all of its layers'.
//
// Each frame the children are queued into the picture as usual, and the
// renderer sums up what they queued (Renderer::beginSpan): when the sum is the
// one the picture holds, that drawing is left out and only the picture is
// drawn. A child that changes anything it draws (a colour, a texture's
// content, a position) makes the picture be drawn again in that frame.
//
// The picture covers widthPoints x heightPoints design points from the world's
// origin (for a scene, the window): children are drawn at their world places,
// and whatever they draw outside it is cut off. Only the part they drew shows
// (RenderTexture's shown box). Within the picture the children keep the order
// of a visit; global z-orders among them are not sorted. The picture is
// blended over what lies under it (premultiplied alpha), which can round a
// partly transparent pixel differently by one level from drawing the children
// straight onto the screen; opaque pixels come out the same.
//
// A child drawn with a custom command without a key (addCommand) cannot be
// compared: then the picture is drawn again every frame. Without a renderer
// the children are visited as under any node.
#pragma once

#include "stage/node.h"
#include "stage/render_texture.h"

namespace stage {

class CachedNode : public Node {
 public:
  // A cache over widthPoints x heightPoints design points from the world origin.
  static RefPtr<CachedNode> create(int widthPoints, int heightPoints);
  CachedNode(int widthPoints, int heightPoints);

  void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

  // Frames in which the children were drawn into the picture (for tests and benchmarks).
  size_t getRedrawCount() const { return redraws_; }
  RenderTexture* getTarget() const { return target_.get(); }

 private:
  RefPtr<RenderTexture> target_;
  uint64_t heldSum_ = 0;
  uint32_t heldGeneration_ = 0;  // the GL context generation the picture was drawn in
  bool holds_ = false;
  size_t redraws_ = 0;
};

}  // namespace stage
