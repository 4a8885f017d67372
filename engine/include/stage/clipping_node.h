// ClippingNode: draws its children only where its stencil node draws (or, when
// inverted, only where it does not).
//
// The stencil is any node tree; it is drawn into the stencil buffer with the
// clipping node's transform and never shows. With an alpha threshold below 1
// only stencil pixels more opaque than the threshold count; at 1 (the
// default) every pixel of every stencil quad counts, so a picture clips to its
// whole rectangle. Clipping nodes nest: a clipping node inside another one
// draws only where both let it, one stencil bit per level (8 levels).
//
// Children's global z-orders do not reach outside the clipping node: its
// content is drawn at its own place in the queue. A clipping node without a
// stencil draws its children unclipped.
#pragma once

#include <GLES2/gl2.h>

#include "stage/node.h"
#include "stage/renderer.h"

namespace stage {

class ClippingNode : public Node {
 public:
  static RefPtr<ClippingNode> create();
  static RefPtr<ClippingNode> create(const RefPtr<Node>& stencil);
  ClippingNode();
  ~ClippingNode() override;

  void setStencil(const RefPtr<Node>& stencil);
  Node* getStencil() const { return stencil_.get(); }
  // Alpha above which a stencil pixel counts, 0..1 (1: the whole quads).
  void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
  float getAlphaThreshold() const { return alphaThreshold_; }
  // Inverted: children show everywhere except where the stencil draws.
  void setInverted(bool inverted) { inverted_ = inverted; }
  bool isInverted() const { return inverted_; }

  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void onExit() override;
  void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

 private:
  // A stencil that belongs to no other parent takes part in this node's lifecycle.
  bool ownsStencilLifecycle() const { return stencil_ && stencil_->getParent() == nullptr; }
  void onBeforeStencil(Renderer* renderer);
  void onAfterStencil(Renderer* renderer);
  void onAfterContent(Renderer* renderer);

  RefPtr<Node> stencil_;
  float alphaThreshold_ = 1;
  bool inverted_ = false;

  // What the stencil state was before this node took its bit (while its content draws).
  Renderer::StencilState saved_;
  int layer_ = -1;
};

}  // namespace stage
