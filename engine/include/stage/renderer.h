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
// Only what changed is drawn again. Every addQuads() call is one item of the
// frame, with a signature of everything that decides its pixels (quads,
// texture content, program and uniforms, blend, and the keyed commands in
// force where it runs: scissors, stencil steps) and the box of the window's
// pixels it can touch. endFrame() lays the items out in the order they run
// and compares them with the last frame's: the damage is the boxes of the
// items that changed, appeared or went (a pixel outside them is covered by the
// same items in the same order as before, so it is the same), kept as a few
// disjoint boxes (overlapping ones merged, and those whose joint box is hardly
// larger). The frame is then drawn once for each box with the scissor on it,
// and items outside the box are not submitted in its pass. The whole window is drawn again when the renderer cannot
// tell: the first frame, a change of the clear colour, viewport or frame size,
// a custom command without a key among the window's commands, the window
// drawn into outside a frame, invalidateFrame(), or a back buffer whose
// contents the view cannot vouch for (View::getBufferAge; with an older back
// buffer the damage of the frames since then is added). Keyed commands are
// taken to change state only (scissor, stencil, uniforms), never to draw
// colour into the window themselves. Groups that draw into a render target
// (pushTargetGroup) are not items of the window: running one gives its
// picture new content, so the items showing that picture change.
//
// setDrawCheck() verifies all that: each frame is also drawn whole into an
// offscreen picture and compared with the window, pixel by pixel.
//
// A frame that would draw exactly what the last one drew is not drawn again:
// while nodes queue, the renderer sums up everything queued (quads, textures
// by content id, programs with their uniforms, blends, groups, the clear
// colour and the viewport) and endFrame() leaves the window as it is when the
// sum matches the last frame drawn. A custom command queued without a key
// (addCommand(z, func)) can do anything, so a frame holding one is always
// drawn; a command whose effect its key describes (addKeyedCommand) keeps the
// frame comparable. A requested screenshot or invalidateFrame() draws the
// frame anyway, and whole.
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
#include <unordered_map>
#include <vector>

#include "stage/gl_context.h"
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
  // Quads per GL draw call under Mesa's llvmpipe: it takes a draw's indices
  // in runs of at most 1,024, and only a run whose length is a whole number
  // of quads (6 indices each) has its upright quads filled as rectangles,
  // without edge tests (when the framebuffer has no depth or stencil
  // buffer). 170 quads are the most that fit one run, so a batch goes to GL
  // in calls of 170 quads there; it stays one batch (getDrawCalls()).
  static constexpr uint32_t kSoftwareQuadsPerCall = 170;

  // A renderer for the view's GL context (made current here); null when the
  // view has no context. The last renderer made that still lives is the
  // active one.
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
  // The next frame is drawn whole even if it matches the last one (the window was damaged).
  void invalidateFrame() {
    lastFrameKnown_ = false;
    windowKnown_ = false;
  }
  // Whether frames draw only their damage (default on); off draws every frame whole.
  void setDamageRedraw(bool on) {
    damageRedraw_ = on;
    windowKnown_ = false;
  }
  bool isDamageRedraw() const { return damageRedraw_; }
  // Whether the layers at the bottom of the window that stand still while
  // much above them changes are drawn from a copy of them (default on).
  void setBackdrop(bool on) { backdropOn_ = on; }
  bool isBackdrop() const { return backdropOn_; }
  // After an endFrame() that drew nothing (nothing on screen changed): the
  // renderer does work here, once, that would otherwise hold up a frame that
  // is drawn.
  void idleFrame();
  // What the last frame did with the copy: nothing, took it (drawing whole), or drew from it.
  enum class BackdropUse { None, Build, Draw };
  BackdropUse getLastBackdropUse() const { return lastBackdropUse_; }
  // What the last frame that endFrame() looked at had to draw, in window pixels
  // (origin bottom left): nothing, a part, or all of the window.
  enum class Damage : uint8_t { None, Part, Whole };
  struct DamageBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    double area() const { return empty() ? 0.0 : double(x1 - x0) * double(y1 - y0); }
    constexpr bool operator==(const DamageBox&) const = default;
  };
  Damage getLastDamage() const { return lastDamage_; }
  // The box round what the last frame drew (the whole window for Damage::Whole, empty for None).
  DamageBox getLastDamageBox() const { return lastDamageBox_; }
  // The disjoint boxes the last frame drew, each in a pass of its own (one, the
  // whole window, for Damage::Whole; none for None).
  const std::vector<DamageBox>& getLastDamageBoxes() const { return lastDamageBoxes_; }
  // A frame's damage is kept in at most this many disjoint boxes.
  static constexpr size_t kMaxDamageBoxes = 6;

  // --- Verifying the damage -------------------------------------------------------
  // The first pixel in which a frame drawn with damage differs from the same
  // frame drawn whole. Pixel coordinates from the window's top-left corner.
  struct DrawCheckFailure {
    uint64_t frame = 0;  // frames endFrame() has looked at, counting from 1
    int x = 0, y = 0;
    std::array<uint8_t, 4> damaged{}, whole{};
    size_t differingPixels = 0;
    Damage damage = Damage::None;
    DamageBox box;
  };
  // With a function, every frame is also drawn whole into an offscreen
  // picture (render targets are not drawn again) and compared with the window;
  // the function hears of each frame that differs. Null turns it off.
  void setDrawCheck(std::function<void(const DrawCheckFailure&)> onFailure);
  // Frames compared and frames that differed since the check was turned on.
  uint64_t getDrawCheckedFrames() const { return checkedFrames_; }
  uint64_t getDrawCheckFailures() const { return checkFailures_; }
  // Runs everything queued so far at once (the "execute now" flush).
  void render();
  // The colour the frame is cleared to (default opaque black).
  void setClearColor(Color4F color) { clearColor_ = color; }
  Color4F getClearColor() const { return clearColor_; }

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
  // A group whose commands draw only into the render target showing `target`
  // (unsorted): it is not part of the window's picture, and running it marks
  // the texture's content changed. `points` is the target's size in design
  // points (what its projection spans). A `redrawn` group clears the target
  // first (a keyed command) and draws all of it from what it queues: its
  // items are compared with those it drew the last time, and only the box
  // that differs is cleared and drawn again, when the target has not been
  // drawn into otherwise since.
  void pushTargetGroup(float globalZ, Texture2D* target, Size points = {}, bool redrawn = false);
  // Says which pixels of the current target group's target its drawing can
  // change (rows from the bottom, and one more each side of those it covers,
  // for sampling between them); without it, all of them. The window's
  // items showing the target are damaged only where they show that box.
  void setTargetChange(const PixelBox& pixels);
  // Says that nothing the current group draws reaches outside `points` (world
  // points of what it draws into; a scissor or a stencil's box): the damage
  // its items make is cut to it.
  void boundGroup(const Rect& points);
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

  // The stencil state as the engine last set it. Everything in the engine that
  // changes it (the clipping nodes, the renderer's own clears) does so through
  // these, which call GL and note the values, so that a clipping node saves and
  // restores the state without asking GL: in a browser each such question is a
  // round trip to its GPU process. Custom GL code must leave the stencil state as it found it.
  struct StencilState {
    bool test = false;
    GLuint writeMask = ~0u;
    GLenum func = GL_ALWAYS;
    GLint ref = 0;
    GLuint valueMask = ~0u;
    GLenum fail = GL_KEEP, depthFail = GL_KEEP, depthPass = GL_KEEP;
  };
  const StencilState& getStencilState() const { return stencil_; }
  void setStencilTest(bool on);
  void setStencilMask(GLuint mask);
  void setStencilFunc(GLenum func, GLint ref, GLuint mask);
  void setStencilOp(GLenum fail, GLenum depthFail, GLenum depthPass);
  // The stencil bits of the framebuffer bound now (asked of GL once per framebuffer and frame;
  // the window's once per context).
  int getBoundStencilBits();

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
  // are drawn; clears not counted; in the window only their part inside the
  // damage, which the scissor lets through): the fill work of the frame.
  double getDrawnPixels() const { return drawnPixels_; }

  // The 1x1 white texture used by coloured shapes.
  Texture2D* getWhiteTexture() const { return white_.get(); }

  // --- The stencil of the window ------------------------------------------------
  // Clipping nodes call it as they queue: this frame needs a stencil buffer.
  // A window without one (so that llvmpipe fills upright quads as
  // rectangles) then has the frame drawn into the stencil frame: a
  // window-sized picture of the renderer's own with a depth-stencil buffer,
  // kept from frame to frame as a back buffer is (so frames are drawn in part
  // in it as in the window), and copied into the window, blending off: the
  // damage only when the window keeps its back buffer (View::getBufferAge()
  // 1), otherwise all of it. Frames without a clipping node draw into the
  // window itself; a frame that changes between the two is drawn whole.
  void requestStencil() { stencilWanted_ = true; }
  // The stencil bits the clipping nodes of this frame can use: the window's,
  // or the stencil frame's (0 when it cannot be made).
  int getStencilBits() const { return windowStencilBits_ > 0 ? windowStencilBits_ : stencilFrameFailed_ ? 0 : 8; }
  // Whether the last frame drawn went through the stencil frame.
  bool isDrawingThroughStencilFrame() const { return stencilFrameInUse_; }

 private:
  explicit Renderer(View* view);
  bool initGL();
  // After forgetGLContext(): forgets every GL name of the lost context (they
  // are not deleted: in the new context they may be someone else's), makes
  // the buffers and the white picture again and draws the next frame whole.
  void recreateGLObjects();
  // Calls it when the context's generation moved on since the objects were made.
  void followContext() {
    if (glGeneration_ != glContextGeneration()) recreateGLObjects();
  }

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
    uint32_t firstItem;
    uint32_t itemCount;
  };
  // One addQuads() call: its signature (all but the texture's content) and the
  // box of its quads in the design points of the target it draws into.
  struct Item {
    uint64_t sig;
    uint64_t stateSig;  // the signature without the quads
    float x0, y0, x1, y1;
    uint32_t firstQuad;
    uint32_t quadCount;
  };
  // An item of the window's last picture, as laid out in running order.
  // `base` is the key without the texture's content, `content` that content
  // and `item` the index in items_ (of the frame that laid it out).
  struct Drawn {
    uint64_t key;
    uint64_t base;
    uint64_t content;
    // All of the key but the quads themselves (their number included).
    uint64_t shape;
    uint32_t item;
    Texture2D* texture;  // the texture drawn (only of the frame that laid it out)
    DamageBox box;
    DamageBox clip;  // the box its group lets it draw into
  };
  // Pixels of a target (the window, or a render target) and the design points they span.
  struct Space {
    Rect viewport;
    Size points;
  };
  // A change of a render target's content: the content it was before and
  // the box of pixels (rows from the bottom) that may differ from it.
  struct ContentChange {
    uint64_t from;
    DamageBox box;
    uint64_t generation;
  };
  // What a redrawn target group drew the last time, with the content it left.
  struct TargetRecord {
    uint64_t content;
    int width, height;
    Size points;
    std::vector<Drawn> items;
    uint64_t generation;
  };
  // What the whole window's picture rests on besides its items.
  struct FrameState {
    float clear[4];
    float viewport[4];
    float design[2];
    float frame[2];
    bool operator==(const FrameState&) const = default;
  };
  struct Draw {
    Texture2D* texture;
    GLProgram* program;
    BlendFunc blend;
    uint32_t firstQuad;
    uint32_t quadCount;
    double pixels;  // target pixels it fills (inside the damage)
    GLuint name = 0;  // a GL texture drawn instead of `texture`'s (the backdrop)
    // Every vertex opaque white and the standard program: drawn with the
    // texture-only program, which gives the same pixels for less fill work.
    bool white = false;
  };
  struct Target {
    GLuint framebuffer = 0;
    Rect viewport;
    Mat4 projection{};
    Size points;
    std::vector<Rect> scissors;  // target points, innermost last
    // The window while a frame draws only its damage: the pixels drawn.
    bool damaged = false;
    DamageBox damage;
  };

  // The backdrop: a copy of the window as the first commands of the root
  // queue left it (the clear included), taken while those commands stay the
  // same from frame to frame and much of the window is drawn again each frame
  // (a child walking over a still room, a fade over a still scene). While they
  // stay the same, the frame's passes draw that copy instead of them: one
  // picture without blending rather than the layers under what moves. It is a
  // copy of the window's own pixels, so the window comes out the same to the
  // bit; the draw check's damage picture keeps a backdrop of its own, copied
  // from itself in the same frames.
  struct Backdrop {
    GLuint texture = 0;
    int width = 0, height = 0;
    GLenum format = 0;
    uint64_t key = 0;       // of the commands it holds
    uint32_t commands = 0;  // how many of the root queue's first commands it stands for
    void release();
  };

  std::vector<Command>& currentQueue() { return queues_[groupStack_.back()]; }
  void sortQueue(uint32_t queueIndex);
  // `offscreen`: inside a render target's group.
  // Commands [begin, end) of the queue only.
  void runQueue(uint32_t queueIndex, int depth, bool offscreen, size_t begin = 0, size_t end = SIZE_MAX);
  void appendBatch(const Batch& batch);
  void stageQuads(Texture2D* texture, GLProgram* program, BlendFunc blend, uint32_t first, uint32_t count,
                  double coverage);
  // The window pixels a box of design points can touch (clipped to the viewport).
  DamageBox windowBox(float x0, float y0, float x1, float y1) const { return spaceBox(windowSpace(), x0, y0, x1, y1); }
  static DamageBox spaceBox(const Space& space, float x0, float y0, float x1, float y1);
  Space windowSpace() const { return {target_.viewport, target_.points}; }
  DamageBox wholeWindow() const;
  // Lays out a queue's items in running order into `out` (in the pixels of
  // `space`), marking the render targets drawn into; false when something in
  // it cannot be compared. `keyedDraws`: keyed commands count as items over
  // the whole space (in a render target, one of them is its clear).
  bool collectItems(uint32_t queueIndex, int depth, uint64_t context, DamageBox clip, const Space& space,
                    std::vector<Drawn>& out, bool keyedDraws);
  // Marks a render target's group drawn: its texture gets a new content,
  // recorded as differing from the one before inside `change`.
  void markTargetChanged(Texture2D* target, const DamageBox& change);
  // The damage of `now` against `was`, in the pixels of `space`.
  // `lastFrame`: was is the window's last picture drawn, whose quads are kept.
  Damage diffItems(const std::vector<Drawn>& was, const std::vector<Drawn>& now, const Space& space,
                   std::vector<DamageBox>& boxes, bool lastFrame = false) const;
  // Where an item of the window whose only change is some of its quads (was
  // of the last frame drawn, now of this one) can differ: the boxes of those
  // quads before and after, added to `boxes`. False when that cannot be told
  // or would not be worth it; true with `whole` set when the damage became the
  // whole window.
  bool quadDamage(const Drawn& was, const Drawn& now, const Space& space, std::vector<DamageBox>& boxes,
                  bool& whole) const;
  // Where an item whose only change is its texture's content (from was's to
  // now's) can differ; false when that cannot be told.
  bool contentDamage(const Drawn& was, const Drawn& now, const Space& space, DamageBox& box) const;
  // The draw check of a render target drawn in part: drawn again whole into
  // a picture of its own and compared.
  void checkTargetGroup(uint32_t queueIndex, int depth, Texture2D* target);
  // Decides what this frame draws: `diff` is what changed since the last
  // frame, `box` that with what the back buffer misses besides.
  Damage decideDamage(std::vector<DamageBox>& diff, std::vector<DamageBox>& boxes);
  // Draws the queue into the window, inside the damage when there is one.
  void runFrame(const std::vector<DamageBox>* damage);
  // Clears the bound window picture and runs the queue into it: whole, or
  // once inside each damage box (render targets are drawn in the first pass).
  // `backdrop`: the backdrop of the picture drawn into (none: the frame is drawn without).
  void drawWindow(const std::vector<DamageBox>* damage, Backdrop* backdrop);
  void checkFrame();
  bool ensureCheckTargets();
  void flush();
  void applyScissor();
  void resetQueues();
  void applyBaseState();
  // `clear`: clear the colour (not when the backdrop covers the window instead).
  void clearWindow(bool clear = true);
  // Whether this frame builds the backdrop, draws from it, or neither.
  void decideBackdrop(Damage damage, const std::vector<DamageBox>& boxes);
  // Whether this frame draws into the stencil frame (see requestStencil), made here when needed.
  void chooseWindowFramebuffer();
  // Copies the stencil frame into the window: the boxes, or all of it for null.
  void presentStencilFrame(const std::vector<DamageBox>* boxes);
  // Draws a window-sized GL texture over the window (inside the damage), blending off.
  void drawWindowCopy(GLuint texture);
  // Draws the backdrop over the window (inside the pass's damage box).
  void drawBackdrop(const Backdrop& backdrop);
  // Copies the picture drawn into so far (the backdrop's commands) into the backdrop.
  void copyToBackdrop(Backdrop& backdrop);
  // The first copy of the window a process makes is slow on a software
  // driver (it builds its copying code then: about 40 ms on llvmpipe, against
  // 3 ms for each copy after). One pixel is copied in a frame that is not
  // drawn (idleFrame), where it costs no frame on screen.
  void warmUpWindowCopy();
  // The format a copy of the window's pixels takes, and a texture of that
  // format (bound, nearest-filtered, its pixels undefined) to copy them into.
  GLenum windowCopyFormat() const;
  static GLuint makeCopyTexture(int width, int height, GLenum format);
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
  // Per custom command: its key, and whether it has one.
  std::vector<uint64_t> customKeys_;
  std::vector<uint8_t> customKeyed_;
  // Per queue: the render target its group draws into (null: none), and
  // whether this frame's damage pass has already marked it drawn.
  std::vector<RefPtr<Texture2D>> queueTargets_;
  // Per queue: the box its drawing stays in, when its group has one.
  std::vector<Rect> queueBounds_;
  std::vector<uint8_t> queueBounded_;
  std::vector<uint8_t> queueTargetMarked_;
  // Per target group: the target's points, whether it redraws the target
  // from a clear, the pixels its drawing changes (declared or found), whether
  // that was declared, and whether it is drawn only inside them.
  std::vector<Size> queueTargetPoints_;
  std::vector<uint8_t> queueTargetRedrawn_;
  std::vector<DamageBox> queueTargetChange_;
  std::vector<uint8_t> queueTargetDeclared_;
  std::vector<uint8_t> queueTargetPartial_;
  // Content changes of render targets since the frame before the last one, by new content.
  std::unordered_map<uint64_t, ContentChange> changes_;
  std::unordered_map<const Texture2D*, TargetRecord> targetRecords_;
  // Keeps the records of the targets drawn by commands[from...] (and the groups in them) from expiring.
  void keepTargetRecords(const std::vector<Command>& commands, size_t from, int depth);
  uint64_t damageGeneration_ = 1;
  // The next pushFramebuffer() draws only inside this box (a target drawn in part).
  bool pendingTargetDamaged_ = false;
  DamageBox pendingTargetDamage_;
  // The next pushFramebuffer() binds this instead (the draw check of a target).
  GLuint redirectFramebuffer_ = 0;
  GLuint partialFramebuffer_ = 0;
  std::vector<Item> items_;
  bool rendering_ = false;
  // While a frame's queue runs (its window draws are the frame's, not stray ones).
  bool inEndFrame_ = false;
  // The reference pass of the draw check: render targets are not drawn again.
  bool skipTargets_ = false;
  // Whether custom commands are kept after running (the draw check runs the queue twice).
  bool keepCustoms_ = false;

  // Damage redraw: the last picture's items, the window's state, and the damage
  // of the last frames swapped (newest first) for back buffers older than one frame.
  bool damageRedraw_ = true;
  bool windowKnown_ = false;
  bool windowTouched_ = false;
  bool targetsDrawn_ = false;
  std::vector<Drawn> drawn_;
  std::vector<Drawn> lastDrawn_;
  // The quads and items of the frame lastDrawn_ was laid out from, kept past
  // its end (taken over from quads_ and items_ when the queues are reset).
  std::vector<Quad> lastQuads_;
  std::vector<Item> lastItems_;
  bool keepQuads_ = false;

  // The root queue's first commands that only draw quads, each with the key
  // of all of them up to it (of the last frame laid out).
  void leadingKeys(std::vector<uint64_t>& keys);
  bool backdropOn_ = true;
  bool windowCopyWarm_ = false;
  Backdrop backdrop_;
  Backdrop checkBackdrop_;
  BackdropUse backdropUse_ = BackdropUse::None;
  BackdropUse lastBackdropUse_ = BackdropUse::None;
  uint32_t backdropCommands_ = 0;
  uint64_t backdropKey_ = 0;
  std::vector<uint64_t> leadKeys_, lastLeadKeys_;
  // Consecutive frames whose first commands (at least two) were as the frame's before.
  int steadyFrames_ = 0;
  double lastDamageShare_ = 0;
  FrameState lastState_{};
  static constexpr size_t kDamageHistory = 4;
  // Items that came or went are matched up to this many; beyond, the changed span is damage.
  static constexpr size_t kMaxMatchedItems = 8192;
  std::array<std::vector<DamageBox>, kDamageHistory> history_{};
  size_t historyCount_ = 0;
  Damage lastDamage_ = Damage::Whole;
  DamageBox lastDamageBox_;
  std::vector<DamageBox> lastDamageBoxes_;
  // The render targets the frame draws into, and whether one of them is drawn
  // into twice (then the window is drawn in one pass: later passes do not draw
  // targets again, and would show the second content where the first showed).
  std::vector<const Texture2D*> frameTargets_;
  bool frameTargetTwice_ = false;

  // The draw check.
  std::function<void(const DrawCheckFailure&)> checkFailure_;
  uint64_t checkFrame_ = 0;
  uint64_t checkedFrames_ = 0;
  uint64_t checkFailures_ = 0;
  // Whether this frame can be drawn twice (no custom command without a key in the window).
  bool checkComparable_ = true;
  struct CheckTarget {
    GLuint framebuffer = 0, color = 0, stencil = 0;
    bool make(int width, int height);
    void release();
  };
  // The picture drawn as the window is (with each frame's damage), and the one drawn whole.
  CheckTarget checkDamaged_, checkWhole_;
  bool checkDamagedKnown_ = false;
  int checkWidth_ = 0, checkHeight_ = 0;
  std::vector<uint8_t> checkDamagedPixels_, checkWholePixels_;
  // The whole drawing of a render target drawn in part.
  CheckTarget checkTarget_;
  // Drawn into instead of the window while clipping nodes draw and the window has no stencil.
  CheckTarget stencilFrame_;
  int stencilFrameWidth_ = 0, stencilFrameHeight_ = 0;
  bool stencilFrameInUse_ = false, stencilFrameFailed_ = false, stencilWanted_ = false;
  // The stencil bits of the window's own framebuffer (-1: not asked yet in this context).
  int windowStencilBits_ = -1;
  int checkTargetWidth_ = 0, checkTargetHeight_ = 0;
  std::vector<uint8_t> checkTargetPixels_, checkTargetWholePixels_;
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
  // Quads per GL draw call (kSoftwareQuadsPerCall under llvmpipe).
  uint32_t quadsPerCall_ = kMaxQuadsPerDraw;
  // The context generation the renderer's own GL objects belong to.
  uint32_t glGeneration_ = 0;
  size_t vertexBufferQuads_ = 0;
  RefPtr<Texture2D> white_;
  RefPtr<GLProgram> standard_;
  RefPtr<GLProgram> standardWhite_;  // the texture alone (null when it does not build)

  std::array<bool, 4> colorMask_{true, true, true, true};
  StencilState stencil_;
  std::vector<std::pair<GLint, int>> targetStencilBits_;  // framebuffer -> bits, this frame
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
