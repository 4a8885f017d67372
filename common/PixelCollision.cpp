#include "PixelCollision.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <GLES2/gl2.h>

#include "Globals.h"
#include "stage/director.h"

using namespace stage;

namespace {
constexpr const char* kVertexShader = "SolidColorShader.vsh";
constexpr const char* kFragmentShader = "SolidColorShader.fsh";
constexpr const char* kUniformRed = "u_color_red";
constexpr const char* kUniformBlue = "u_color_blue";
// Faint, nearly transparent edges do not count as an overlap.
constexpr uint8_t kOverlapAlpha = 50;

float contentScale() { return Director::getInstance()->getContentScaleFactor(); }

// Where a point of the node's parent space lies in the world.
Vec2 worldOf(const Node* node, Vec2 point) {
  const Node* parent = node->getParent();
  return parent ? parent->convertToWorldSpace(point) : point;
}
}  // namespace

// --- PixelReaderNode -----------------------------------------------------------

RefPtr<PixelCollision::PixelReaderNode> PixelCollision::PixelReaderNode::create(Vec2 readPoint) {
  return makeRef<PixelReaderNode>(readPoint);
}

PixelCollision::PixelReaderNode::PixelReaderNode(Vec2 readPoint) : readPoint_(readPoint) { setReadSize({1, 1}); }

PixelCollision::PixelReaderNode::~PixelReaderNode() = default;

void PixelCollision::PixelReaderNode::setReadSize(Size size) {
  readSize_ = size;
  // Compared with what the buffer holds, not with the last read size, so that
  // a small read between two large ones never makes the buffer shrink.
  const auto bytes = static_cast<size_t>(std::max(0.0f, size.width * 4 * size.height));
  if (buffer_ && bytes <= bufferSize_) return;
  buffer_.reset();
  buffer_ = std::make_unique<uint8_t[]>(bytes);
  bufferSize_ = bytes;
}

void PixelCollision::PixelReaderNode::draw(Renderer* renderer, const AffineTransform&, uint32_t) {
  renderer_ = renderer;
  command_.init(getGlobalZOrder());
  command_.func = [this] { onDraw(); };
  renderer->addCommand(command_);
}

void PixelCollision::PixelReaderNode::onDraw() {
  if (!renderer_ || !buffer_) return;
  const int w = static_cast<int>(readSize_.width);
  const int h = static_cast<int>(readSize_.height);
  if (w <= 0 || h <= 0 || static_cast<size_t>(w) * h * 4 > bufferSize_) return;
  renderer_->readPixels(static_cast<int>(readPoint_.x), static_cast<int>(readPoint_.y), w, h, buffer_.get());
}

// --- PixelCollision --------------------------------------------------------------

PixelCollision* PixelCollision::s_instance = nullptr;

PixelCollision* PixelCollision::getInstance() {
  if (!s_instance) s_instance = new PixelCollision();
  return s_instance;
}

void PixelCollision::destroyInstance() {
  delete s_instance;
  s_instance = nullptr;
}

PixelCollision::PixelCollision() {
  glProgram_ = GLProgram::createWithFilenames(kVertexShader, kFragmentShader);
  glProgram_->bindAttribLocation(GLProgram::kAttributeNamePosition, Renderer::kAttribPosition);
  glProgram_->bindAttribLocation(GLProgram::kAttributeNameColor, Renderer::kAttribColor);
  glProgram_->bindAttribLocation(GLProgram::kAttributeNameTexCoord, Renderer::kAttribTexCoord);
  pixelReader_ = PixelReaderNode::create({0, 0});
}

PixelCollision::~PixelCollision() = default;

RenderTexture* PixelCollision::target() {
  if (!renderTexture_) {
    const Size window = winSize();
    renderTexture_ = RenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height));
  }
  return renderTexture_.get();
}

void PixelCollision::releaseTarget() { renderTexture_.reset(); }

void PixelCollision::drawNow() {
  renderTexture_->end();
  if (Renderer* renderer = Renderer::getActive()) renderer->render();
}

bool PixelCollision::collidesWithPoint(Sprite* sprite, Vec2 point) {
  Renderer* renderer = Renderer::getActive();
  if (!sprite || !renderer) return false;
  const Vec2 readPoint = worldOf(sprite, point) * contentScale();
  RenderTexture* offscreen = target();
  // Outside the target there is no pixel to read.
  if (readPoint.x < 0 || readPoint.y < 0 || readPoint.x >= offscreen->getPixelsWide() ||
      readPoint.y >= offscreen->getPixelsHigh())
    return false;

  offscreen->begin();
  renderer->setColorMask(true, false, false, true);
  // Only the pixel read counts, so only it is cleared and drawn into: the
  // whole target would cost a clear and a fill of every covered pixel per test.
  const float scale = contentScale();
  const Rect pixel(std::floor(readPoint.x) / scale, std::floor(readPoint.y) / scale, 1 / scale, 1 / scale);
  renderer->addCommand(0, [renderer, pixel] {
    renderer->pushScissor(pixel);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer->setColorMask(true, false, false, true);
  });
  const Vec2 position = sprite->getPosition();
  sprite->setPosition(worldOf(sprite, position));
  sprite->visit(renderer, AffineTransform::IDENTITY, 0);

  pixelReader_->setReadPoint(readPoint);
  pixelReader_->setReadSize({1, 1});
  std::memset(pixelReader_->getBuffer(), 0, 4);
  // Queued after the sprite, so the read sees it drawn.
  pixelReader_->visit(renderer, AffineTransform::IDENTITY, 0);
  renderer->addCommand(0, [renderer] { renderer->popScissor(); });
  drawNow();

  renderer->setColorMask(true, true, true, true);
  sprite->setPosition(position);
  return pixelReader_->getBuffer()[0] != 0;
}

bool PixelCollision::collidesWithSprite(Sprite* a, Sprite* b, bool pixelPerfect) {
  if (!a || !b) return false;
  const Rect boxA = a->getBoundingBox();
  const Rect boxB = b->getBoundingBox();
  if (!boxA.intersectsRect(boxB)) return false;
  if (!pixelPerfect) return true;
  Renderer* renderer = Renderer::getActive();
  if (!renderer) return false;

  RenderTexture* offscreen = target();
  offscreen->beginWithClear(0, 0, 0, 0);
  const Vec2 oldA = renderSprite(a, command1_, true);
  const Vec2 oldB = renderSprite(b, command2_, false);

  // The rectangle is read where the two are drawn: their boxes at their world
  // positions (the same as above when the parents sit at the origin unscaled).
  // Only what lies inside the target can be read; this also keeps the buffer
  // from growing past the target's size for huge boxes.
  Rect read = getIntersection(a->getBoundingBox(), b->getBoundingBox());
  const float x0 = std::max(read.getMinX(), 0.0f);
  const float y0 = std::max(read.getMinY(), 0.0f);
  const float x1 = std::min(read.getMaxX(), static_cast<float>(offscreen->getPixelsWide()));
  const float y1 = std::min(read.getMaxY(), static_cast<float>(offscreen->getPixelsHigh()));
  read = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));

  pixelReader_->setReadPoint(read.origin);
  pixelReader_->setReadSize(read.size);
  const auto pixels = static_cast<size_t>(read.size.width * read.size.height);
  std::memset(pixelReader_->getBuffer(), 0, std::min(pixelReader_->getBufferSize(), pixels * 4));
  pixelReader_->visit(renderer, AffineTransform::IDENTITY, 0);
  drawNow();

  resetSprite(a, oldA);
  resetSprite(b, oldB);

  const uint8_t* buffer = pixelReader_->getBuffer();
  const size_t bytes = std::min(pixelReader_->getBufferSize(), pixels * 4);
  for (size_t i = 0; i + 3 < bytes; i += 4) {
    if (buffer[i] != 0 && buffer[i + 2] != 0 && buffer[i + 3] > kOverlapAlpha) return true;
  }
  return false;
}

Rect PixelCollision::getIntersection(const Rect& r1, const Rect& r2) const {
  float minX, maxX, minY, maxY;
  if (r1.getMaxX() > r2.getMinX()) {
    minX = r2.getMinX();
    maxX = r1.getMaxX();
  } else {
    minX = r1.getMinX();
    maxX = r2.getMaxX();
  }
  if (r1.getMaxY() > r2.getMaxY()) {
    minY = r1.getMinY();
    maxY = r2.getMaxY();
  } else {
    minY = r2.getMinY();
    maxY = r1.getMaxY();
  }
  const float scale = contentScale();
  return {minX * scale, minY * scale, (maxX - minX) * scale, (maxY - minY) * scale};
}

Vec2 PixelCollision::renderSprite(Sprite* sprite, CustomCommand& command, bool red) {
  Renderer* renderer = Renderer::getActive();
  const Vec2 position = sprite->getPosition();
  if (!renderer) return position;
  command.init(sprite->getGlobalZOrder());
  GLProgram* program = glProgram_.get();
  // Runs just before the sprite's quad: the uniforms belong to the shared program.
  command.func = [program, renderer, red] {
    program->setUniformInt(kUniformRed, red ? 255 : 0);
    program->setUniformInt(kUniformBlue, red ? 0 : 255);
  };
  renderer->addCommand(command);
  sprite->setGLProgram(glProgram_);
  sprite->setBlendFunc(BlendFunc::ADDITIVE);
  sprite->setPosition(worldOf(sprite, position));
  sprite->visit(renderer, AffineTransform::IDENTITY, 0);
  return position;
}

void PixelCollision::resetSprite(Sprite* sprite, Vec2 position) {
  sprite->setGLProgram(static_cast<GLProgram*>(nullptr));
  sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
  sprite->setPosition(position);
}
