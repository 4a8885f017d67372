// Renderer: the OpenGL ES 2 drawing of one frame (or of one "execute now" pass).
//
// Nodes do not draw when they are visited: they queue commands. A frame is
// beginFrame(), scene->visit(renderer, ...), endFrame(): endFrame() runs the
// queue and leaves the picture in the view's back buffer for swapBuffers().
//
// Guarantees:
// - Commands run in the order they were queued, except that each queue is
//   stably sorted by global z-order first (equal z keeps visit order).
// - Consecutive textured quads are drawn with one draw call as long as
//   texture, program and blend function stay the same; a custom command or a
//   group breaks the batch. All quads share one dynamic vertex buffer and one
//   index buffer.
// - A group (pushGroup/popGroup, used by render targets, clipping nodes and
//   transitions) is sorted and run on its own, at its place in the outer queue.
// - render() runs everything queued so far at once: touch handlers use it to
//   draw into a render target and read pixels back before they return.
// - The colour write mask set with setColorMask() holds until it is set again;
//   the queue never changes it, clears excepted (they always clear all four
//   channels and then put the mask back).
//
// Texture coordinates are over a texture's whole picture; for a trimmed texture
// (Texture2D::getStoredBox) the renderer maps them into the box it holds.
//
// Vertices are in design points and already transformed to world space on the
// CPU: shaders see only the projection ("u_projection"), never a model-view
// matrix. Colours are premultiplied by their alpha.
//
// A frame that would draw exactly what the last one drew is not drawn again:
// while nodes queue, the renderer sums up everything queued (quads, textures
// by content id, programs with their uniforms, blends, groups, the clear
// colour and the viewport) and endFrame() leaves the window as it is when the
// sum matches the last frame drawn. A custom command queued without a key
// (addCommand(z, func)) can do anything, so a frame holding one is always
// drawn; a command whose effect its key describes (addKeyedCommand) keeps the
// frame comparable. A requested screenshot or invalidateFrame() draws anyway.
//
// It does not own the view, does not swap buffers and is not thread-safe; all
// calls happen on the thread that owns the GL context.
#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stage/image.h"
#include "stage/math.h"
#include "stage/ref.h"

namespace stage {

class GLProgram;
class Texture2D;
class View;

// Source and destination factors of glBlendFunc.
struct BlendFunc {
  GLenum src = GL_ONE;
  GLenum dst = GL_ONE_MINUS_SRC_ALPHA;
  constexpr bool operator==(const BlendFunc&) const = default;

  // (one, one minus source alpha): the default, for premultiplied pictures.
  static const BlendFunc ALPHA_PREMULTIPLIED;
  // (source alpha, one minus source alpha).
  static const BlendFunc ALPHA_NON_PREMULTIPLIED;
  // (source alpha, one).
  static const BlendFunc ADDITIVE;
  // (one, zero): blending off.
  static const BlendFunc DISABLE;
};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{GL_SRC_ALPHA, GL_ONE};
inline constexpr BlendFunc BlendFunc::DISABLE{GL_ONE, GL_ZERO};

// One vertex as the standard programs read it: attribute 0 position (design
// points), 1 colour (premultiplied, normalised bytes), 2 texture coordinate.
struct Vertex {
  Vec2 position;
  Color4B color;
  Vec2 texCoord;
};
static_assert(sizeof(Vertex) == 20, "vertices are packed for the vertex buffer");

// A quad drawn as the triangles (tl, bl, tr) and (br, tr, bl). A triangle is a
// quad whose tr and br are the same point.
struct Quad {
  Vertex tl, bl, tr, br;
};

// A command that runs a function at its place in the queue (GL calls, pixel
// read-back, state changes).
struct CustomCommand {
  float globalZOrder = 0;
  std::function<void()> func;

  void init(float globalZ) { globalZOrder = globalZ; }
};

// The state a batch of quads is drawn with.
struct QuadState {
  Texture2D* texture = nullptr;  // null: the renderer's 1x1 white texture
  GLProgram* program = nullptr;  // null: the standard textured-sprite program
  BlendFunc blend;
};

// A column-major 4x4 matrix, as glUniformMatrix4fv takes it.
using Mat4 = std::array<float, 16>;
Mat4 orthographic(float left, float right, float bottom, float top);

class Renderer {
 public:
  // Vertex attribute locations of every program.
  static constexpr GLuint kAttribPosition = 0;
  static constexpr GLuint kAttribColor = 1;
  static constexpr GLuint kAttribTexCoord = 2;
  // Quads per draw call at most (16-bit indices).
  static constexpr size_t kMaxQuadsPerDraw = 16384;

  // A renderer for the view's GL context (made current here); null when the
  // view has no context. The last renderer made is the active one.
  static std::unique_ptr<Renderer> create(View* view);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The renderer that render targets and widgets use when none is given, or null.
  static Renderer* getActive();

  View* getView() const { return view_; }

  // --- The frame --------------------------------------------------------------
  // Binds the window's framebuffer, clears it and resets the GL state.
  void beginFrame();
  // Clears, runs the queue and takes a requested screenshot, unless the frame
  // matches the last one drawn. Returns whether it drew (only then swap buffers).
  bool endFrame();
  // The next frame is drawn even if it matches the last one (the window was damaged).
  void invalidateFrame() { lastFrameKnown_ = false; }
  // Runs everything queued so far at once (the "execute now" flush).
  void render();
  // The colour the frame is cleared to (default opaque black).
  void setClearColor(Color4F color) { clearColor_ = color; }

  // --- Queueing (during visit) -----------------------------------------------
  // Queues quads (world-space design points, premultiplied colours).
  void addQuads(const QuadState& state, const Quad* quads, size_t count, float globalZ);
  void addQuad(const QuadState& state, const Quad& quad, float globalZ) { addQuads(state, &quad, 1, globalZ); }
  void addCommand(const CustomCommand& command);
  void addCommand(float globalZ, std::function<void()> func);
  // A command whose effect on the frame is fully described by `key` and by what
  // is queued around it (scissors, stencil steps): frames stay comparable.
  void addKeyedCommand(float globalZ, uint64_t key, std::function<void()> func);
  // Starts a group at the current place: later commands go into it until
  // popGroup(). An unsorted group keeps its commands in visit order (clipping
  // nodes need their stencil steps exactly around their content).
  void pushGroup(float globalZ, bool sorted = true);
  void popGroup();
  // Quads queued until the matching pop use this program instead of their own
  // (clipping nodes draw their stencils with the alpha-test program).
  void pushProgramOverride(GLProgram* program);
  void popProgramOverride();
  // Between these, quads are queued as stencils (clipping nodes): a stencil marks
  // its whole quad, transparent pixels too, so sprites keep their full quads.
  void pushStencilPass();
  void popStencilPass();
  bool isInStencilPass() const { return stencilPasses_ > 0; }
  // Starts a span of the queue in the current group.
  struct Span {
    uint32_t queue = 0;
    size_t position = 0;
    uint64_t sum = 0;
    // False when the span holds a custom command without a key: it can do anything.
    bool comparable = false;
  };
  Span beginSpan();
  // Ends the span (the group it began in must be current again) with its sum.
  void endSpan(Span& span);
  // Leaves out everything queued in the ended span: it is never drawn.
  void dropSpan(const Span& span);
  // The depth of open groups (0: the main queue).
  size_t getGroupDepth() const { return groupStack_.size() - 1; }
  // Quads queued and not yet drawn (for tests of batching).
  size_t getQueuedQuadCount() const { return quads_.size(); }
  // The box round the quads queued since there were `firstQuad` (world points;
  // empty when there are none). Render targets learn from it where they were drawn.
  Rect getQueuedQuadBounds(size_t firstQuad) const;
  // Custom commands queued and not yet run.
  size_t getQueuedCustomCount() const { return customs_.size(); }

  // --- State used while the queue runs (inside custom commands) ---------------
  // Applied at once and kept until changed; clears restore it after clearing.
  void setColorMask(bool red, bool green, bool blue, bool alpha);
  std::array<bool, 4> getColorMask() const { return colorMask_; }
  // The projection of the target being drawn into; quads after this use it.
  void setProjection(const Mat4& projection);
  const Mat4& getProjection() const { return projection_; }
  // Clears the bound framebuffer (all colour channels, stencil and depth).
  void clearTarget(Color4F color);
  // Binds a framebuffer with its viewport and projection, remembering the one before.
  void pushFramebuffer(GLuint framebuffer, const Rect& viewportPixels, const Mat4& projection, Size targetPoints);
  void popFramebuffer();
  // The size in design points and the viewport of the target being drawn into.
  Size getTargetSizeInPoints() const { return target_.points; }
  Rect getTargetViewport() const { return target_.viewport; }
  // Restricts drawing to a rectangle in the target's points (intersected with the
  // current one); popScissor() restores the previous rectangle.
  void pushScissor(const Rect& points);
  void popScissor();
  // Forgets the cached GL bindings: call after custom GL code that changed them.
  void invalidateStateCache();

  // --- Read-back -------------------------------------------------------------
  // Reads RGBA pixels (rows bottom up) from the bound framebuffer into out.
  void readPixels(int x, int y, int width, int height, uint8_t* out);
  // Runs the queue and returns the window's framebuffer as an image (rows top down).
  Image captureScreen();
  // Writes the next frame to a PNG file at endFrame(); `done` gets the outcome.
  void requestScreenshot(std::string path, std::function<void(bool)> done = {});
  bool isScreenshotRequested() const { return !screenshotPath_.empty(); }

  // --- Counters (per frame, reset by beginFrame) --------------------------------
  size_t getDrawCalls() const { return drawCalls_; }
  size_t getDrawnQuads() const { return drawnQuads_; }
  // Target pixels covered by the quads drawn (overlaps counted as often as they
  // are drawn; clears not counted): the fill work of the frame.
  double getDrawnPixels() const { return drawnPixels_; }

  // The 1x1 white texture used by coloured shapes.
  Texture2D* getWhiteTexture() const { return white_.get(); }

 private:
  explicit Renderer(View* view);
  bool initGL();

  struct Command {
    enum class Kind : uint8_t { Quads, Custom, Group };
    Kind kind;
    float globalZ;
    uint32_t index;  // into batches_, customs_ or queues_
  };
  struct Batch {
    RefPtr<Texture2D> texture;
    RefPtr<GLProgram> program;
    BlendFunc blend;
    uint32_t firstQuad;
    uint32_t quadCount;
  };
  struct Draw {
    Texture2D* texture;
    GLProgram* program;
    BlendFunc blend;
    uint32_t firstQuad;
    uint32_t quadCount;
  };
  struct Target {
    GLuint framebuffer = 0;
    Rect viewport;
    Mat4 projection{};
    Size points;
    std::vector<Rect> scissors;  // target points, innermost last
  };

  std::vector<Command>& currentQueue() { return queues_[groupStack_.back()]; }
  void runQueue(uint32_t queueIndex, int depth);
  void appendBatch(const Batch& batch);
  void flush();
  void applyScissor();
  void resetQueues();
  void applyBaseState();
  void clearWindow();
  bool firstDrawCoversWindow();
  void mix(uint64_t value) { frameSum_ = (frameSum_ ^ value) * 0x100000001b3ull + (frameSum_ >> 29); }
  void mixBytes(const void* data, size_t bytes);

  View* view_;
  Color4F clearColor_{0, 0, 0, 1};

  std::vector<std::vector<Command>> queues_;
  std::vector<bool> queueSorted_;
  std::vector<uint32_t> groupStack_;
  std::vector<GLProgram*> programOverrides_;
  int stencilPasses_ = 0;
  std::vector<Batch> batches_;
  std::vector<Quad> quads_;
  std::vector<std::function<void()>> customs_;
  bool rendering_ = false;
  // The sum of the frame being queued, and of the last frame drawn.
  uint64_t frameSum_ = 0;
  bool frameComparable_ = false;
  bool inFrame_ = false;
  uint64_t lastFrameSum_ = 0;
  bool lastFrameKnown_ = false;
  // The sums of the spans open around the queueing, outermost first.
  std::vector<std::pair<uint64_t, bool>> spanStack_;

  // The pending draws of the batch being built while the queue runs.
  std::vector<Quad> staging_;
  std::vector<Draw> draws_;

  GLuint vertexBuffer_ = 0;
  GLuint indexBuffer_ = 0;
  size_t vertexBufferQuads_ = 0;
  RefPtr<Texture2D> white_;
  RefPtr<GLProgram> standard_;

  std::array<bool, 4> colorMask_{true, true, true, true};
  Mat4 projection_{};
  uint64_t projectionVersion_ = 1;
  Target target_;
  std::vector<Target> targetStack_;

  // Cached bindings; invalid after custom commands.
  GLuint boundTexture_ = ~0u;
  GLProgram* boundProgram_ = nullptr;
  BlendFunc boundBlend_{GL_ZERO, GL_ZERO};
  bool blendKnown_ = false;

  size_t drawCalls_ = 0;
  size_t drawnQuads_ = 0;
  double drawnPixels_ = 0;
  std::string screenshotPath_;
  std::function<void(bool)> screenshotDone_;
};

}  // namespace stage
