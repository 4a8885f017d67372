#include "stage/clipping_node.h"

#include <algorithm>
#include <cstring>

#include "stage/log.h"
#include "stage/renderer.h"
#include "stage/shader_program.h"

namespace stage {

namespace {
// Stencil bits in use by the clipping nodes whose content is being drawn now.
int activeLayers = 0;
// Clipping nodes being visited (queued) now, outermost first.
int queuedLayers = 0;
}  // namespace

RefPtr<ClippingNode> ClippingNode::create() { return makeRef<ClippingNode>(); }

RefPtr<ClippingNode> ClippingNode::create(const RefPtr<Node>& stencil) {
  auto node = makeRef<ClippingNode>();
  node->setStencil(stencil);
  return node;
}

ClippingNode::ClippingNode() = default;

ClippingNode::~ClippingNode() {
  if (stencil_ && ownsStencilLifecycle() && stencil_->isRunning()) {
    stencil_->onExitTransitionDidStart();
    stencil_->onExit();
  }
}

void ClippingNode::setStencil(const RefPtr<Node>& stencil) {
  if (stencil_ == stencil) return;
  if (stencil_ && ownsStencilLifecycle() && stencil_->isRunning()) {
    stencil_->onExitTransitionDidStart();
    stencil_->onExit();
  }
  stencil_ = stencil;
  if (stencil_ && ownsStencilLifecycle() && isRunning() && !stencil_->isRunning()) {
    stencil_->onEnter();
    stencil_->onEnterTransitionDidFinish();
  }
}

void ClippingNode::onEnter() {
  Node::onEnter();
  if (ownsStencilLifecycle() && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
  Node::onEnterTransitionDidFinish();
  if (ownsStencilLifecycle()) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
  if (ownsStencilLifecycle()) stencil_->onExitTransitionDidStart();
  Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
  if (ownsStencilLifecycle() && stencil_->isRunning()) stencil_->onExit();
  Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  if (!isVisible()) return;
  if (!renderer || !stencil_) {
    Node::visit(renderer, parentTransform, parentFlags);
    return;
  }
  const AffineTransform world = parentTransform * getNodeToParentTransform();
  const float z = getGlobalZOrder();
  RefPtr<ClippingNode> self(this);
  // The stencil steps must stay exactly around the stencil and the content.
  renderer->pushGroup(z, false);
  // The stencil steps depend only on this node's settings and on what is queued
  // around them, so they keep the frame comparable with the last one.
  uint32_t thresholdBits;
  std::memcpy(&thresholdBits, &alphaThreshold_, 4);
  const uint64_t key = reinterpret_cast<uintptr_t>(this) ^ (uint64_t(thresholdBits) << 32) ^ (inverted_ ? 1u : 0u);
  renderer->addKeyedCommand(z, key, [self, renderer] { self->onBeforeStencil(renderer); });
  const bool alphaTest = alphaThreshold_ < 1;
  if (alphaTest) {
    GLProgram* test = GLProgram::getBuiltin(GLProgram::Builtin::PositionTextureColorAlphaTest);
    renderer->addKeyedCommand(z, key + 1, [test, threshold = alphaThreshold_] {
      test->setUniformFloat(GLProgram::kUniformNameAlphaThreshold, threshold);
    });
    renderer->pushProgramOverride(test);
  }
  // A window without a stencil buffer has this frame drawn through a picture with one.
  renderer->requestStencil();
  renderer->pushStencilPass();
  const size_t firstStencilQuad = renderer->getQueuedQuadCount();
  stencil_->visit(renderer, world, parentFlags);
  renderer->popStencilPass();
  // The content shows only inside the stencil's quads, while there is a stencil bit for this node.
  if (!inverted_ && queuedLayers < std::min(renderer->getStencilBits(), 8))
    renderer->boundGroup(renderer->getQueuedQuadBounds(firstStencilQuad));
  if (alphaTest) renderer->popProgramOverride();
  renderer->addKeyedCommand(z, key + 2, [self, renderer] { self->onAfterStencil(renderer); });
  ++queuedLayers;
  Node::visit(renderer, parentTransform, parentFlags);
  --queuedLayers;
  renderer->addKeyedCommand(z, key + 3, [self, renderer] { self->onAfterContent(renderer); });
  renderer->popGroup();
}

void ClippingNode::onBeforeStencil(Renderer* renderer) {
  const int bits = renderer->getBoundStencilBits();
  saved_ = renderer->getStencilState();
  if (activeLayers >= bits || activeLayers >= 8) {
    static bool warned = false;
    if (!warned) {
      warned = true;
      log("clipping node: no stencil bit left (%d in use); nested content is drawn unclipped", activeLayers);
    }
    layer_ = -1;
    // Still counted, so that the stencil drawing below leaves no mark at all.
    renderer->setStencilTest(true);
    renderer->setStencilMask(0);
    renderer->setStencilFunc(GL_NEVER, 0, 0);
    return;
  }
  layer_ = activeLayers++;
  const GLuint bit = 1u << layer_;
  renderer->setStencilTest(true);
  // Our bit starts as "outside the stencil": 0, or 1 when inverted.
  renderer->setStencilMask(bit);
  glClearStencil(inverted_ ? static_cast<GLint>(bit) : 0);
  glClear(GL_STENCIL_BUFFER_BIT);
  // Stencil fragments never reach the colour buffer; they only flip our bit.
  renderer->setStencilFunc(GL_NEVER, static_cast<GLint>(bit), bit);
  renderer->setStencilOp(inverted_ ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterStencil(Renderer* renderer) {
  if (layer_ < 0) {
    // Out of bits: draw the content wherever the outer levels allow.
    renderer->setStencilMask(0);
    renderer->setStencilFunc(GL_EQUAL, (1 << activeLayers) - 1, (1u << activeLayers) - 1);
    renderer->setStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    return;
  }
  // Content passes where our bit and every outer level's bit are set.
  const GLuint mask = (1u << (layer_ + 1)) - 1;
  renderer->setStencilMask(0);
  renderer->setStencilFunc(GL_EQUAL, static_cast<GLint>(mask), mask);
  renderer->setStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterContent(Renderer* renderer) {
  if (layer_ < 0) {
    if (!saved_.test) renderer->setStencilTest(false);
    return;
  }
  renderer->setStencilFunc(saved_.func, saved_.ref, saved_.valueMask);
  renderer->setStencilOp(saved_.fail, saved_.depthFail, saved_.depthPass);
  renderer->setStencilMask(saved_.writeMask);
  if (!saved_.test) renderer->setStencilTest(false);
  --activeLayers;
  layer_ = -1;
}

}  // namespace stage
