/*
 * Draws its children into a render texture and keeps the held picture when the newly queued
 * commands match the ones that made it. The children are still queued on each visible visit with a
 * renderer, because the comparison needs their span's sum; on a match that span is dropped before
 * the picture itself is queued.
 */
#include "stage/cached_node.h"

#include "stage/gl_context.h"
#include "stage/renderer.h"

namespace stage {

RefPtr<CachedNode> CachedNode::create(int widthPoints, int heightPoints) {
  return makeRef<CachedNode>(widthPoints, heightPoints);
}

CachedNode::CachedNode(int widthPoints, int heightPoints)
    : target_(RenderTexture::create(widthPoints, heightPoints)) {
  const Size size = target_->getTargetSize();
  target_->setPosition(size.width / 2, size.height / 2);
}

void CachedNode::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  if (!renderer) {
    Node::visit(renderer, parentTransform, parentFlags);
    return;
  }
  if (!isVisible()) return;
  const AffineTransform world = parentTransform * getNodeToParentTransform();
  sortAllChildren();
  Renderer::Span span = renderer->beginSpan();
  target_->beginWithClear(0, 0, 0, 0);
  for (Node* child : getChildren()) child->visit(renderer, world, parentFlags);
  target_->end();
  renderer->endSpan(span);
  // A lost GL context took the picture's pixels: it is drawn again.
  if (span.comparable && holds_ && span.sum == heldSum_ && heldGeneration_ == glContextGeneration()) {
    renderer->dropSpan(span);
  } else {
    // A span that is not comparable clears holds_, so the next visit draws again whatever its sum.
    holds_ = span.comparable;
    heldSum_ = span.sum;
    heldGeneration_ = glContextGeneration();
    ++redraws_;
  }
  // The picture's points are world points.
  target_->visit(renderer, AffineTransform::IDENTITY, parentFlags);
}

}  // namespace stage
