// The hit test's shader program on a real GLES2 context (Mesa, no display):
// it compiles and links with the sprite program's attribute names, and draws
// a texture's visible texels in flat red (or blue) with the texture's alpha.
#include "asset_test_support.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

using namespace busyday::assets::testing;

namespace {

// Owns a small off-screen GLES2 context and makes it current. The constructor stops at the first
// step that fails, which leaves ok() false and the later handles at their empty values, so the
// destructor releases only what was made. The object must outlive the GL calls made with it.
class Gles2Context {
 public:
  Gles2Context() {
    // The function belongs to an EGL extension, so it is looked up at run time, and a null result
    // means that there is no context to test with.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return;
    display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) return;
    // Pairs of name and value, closed by EGL_NONE. The alpha bits matter because the test reads
    // alpha back from the surface.
    const EGLint attrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_RED_SIZE, 8,
                            EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    // eglChooseConfig can succeed and still find nothing, so the count has to be checked too.
    if (!eglChooseConfig(display_, attrs, &config, 1, &count) || count == 0) return;
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint ctxAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, ctxAttrs);
    // The 8 x 8 surface matches the viewport and the read-back in the test; change them together.
    const EGLint pbAttrs[] = {EGL_WIDTH, 8, EGL_HEIGHT, 8, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config, pbAttrs);
    ok_ = context_ != EGL_NO_CONTEXT && surface_ != EGL_NO_SURFACE && eglMakeCurrent(display_, surface_, surface_, context_);
  }
  ~Gles2Context() {
    if (display_ == EGL_NO_DISPLAY) return;
    // The context is released from the thread first, because EGL puts off destroying a context or
    // surface that is still current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    // The display stays initialised: terminating it unloads Mesa's driver,
    // whose few lifetime allocations LeakSanitizer then reports as leaks.
  }
  bool ok() const { return ok_; }

 private:
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  EGLSurface surface_ = EGL_NO_SURFACE;
  bool ok_ = false;
};

// Returns the shader, or 0 on failure, which is never a valid shader name. The log is overwritten
// on each call and can hold warnings even on success. The buffer starts zeroed, so an empty log
// becomes an empty string, and a long one is cut at 1023 characters.
GLuint compile(GLenum type, const std::string& source, std::string& log) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint status = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  char buf[1024] = {};
  glGetShaderInfoLog(shader, sizeof buf, nullptr, buf);
  log = buf;
  return status ? shader : 0;
}

}  // namespace

TEST(HitTestShader, CompilesLinksAndDrawsVisibleTexelsInFlatRedOrBlue) {
  Gles2Context gl;
  // A machine without such a context skips the test instead of failing it.
  if (!gl.ok()) GTEST_SKIP() << "no headless GLES2 context (Mesa surfaceless EGL) on this machine";
  std::string log;
  const GLuint vs = compile(GL_VERTEX_SHADER, *readText(assetPath("SolidColorShader.vsh")), log);
  ASSERT_NE(vs, 0u) << log;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, *readText(assetPath("SolidColorShader.fsh")), log);
  ASSERT_NE(fs, 0u) << log;
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // The engine's standard attribute slots: position 0, colour 1, texture coordinate 2.
  glBindAttribLocation(program, 0, "a_position");
  glBindAttribLocation(program, 1, "a_color");
  glBindAttribLocation(program, 2, "a_texCoord");
  // Attribute locations take effect at link time, so the bindings above have to come before this
  // call.
  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  ASSERT_TRUE(linked);
  // glUniform calls write to the program in use, so this must come before the uniforms are set.
  glUseProgram(program);
  // A location of -1 means that the linked program has no active uniform of that name, which also
  // happens when the shader declares it but does not use it.
  const GLint mvp = glGetUniformLocation(program, "u_projection");
  const GLint red = glGetUniformLocation(program, "u_color_red");
  const GLint blue = glGetUniformLocation(program, "u_color_blue");
  const GLint tex = glGetUniformLocation(program, "u_texture");
  ASSERT_GE(mvp, 0);
  ASSERT_GE(red, 0);
  ASSERT_GE(blue, 0);
  ASSERT_GE(tex, 0);

  // A 2 x 1 texture: a black opaque texel (it must still count) and a clear one.
  const uint8_t texels[8] = {0, 0, 0, 255, 0, 0, 0, 0};
  GLuint texture;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  // The default minifying filter needs mipmaps, and this texture has none, so it could not be
  // sampled without this setting. Nearest sampling also keeps the two texels from blending.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glUniform1i(tex, 0);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  glUniformMatrix4fv(mvp, 1, GL_FALSE, identity);
  // Four corners for a triangle strip, each with x, y, z, w and then u, v. With the identity
  // matrix they cover the whole viewport, and u runs from 0 at the left to 1 at the right.
  const float quad[] = {-1, -1, 0, 1, 0, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1};
  // No buffer is bound, so GL keeps this pointer and reads the array when drawing; quad must stay
  // alive until then. The stride is one whole corner, and the texture coordinates start four
  // floats in.
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 6 * sizeof(float), quad);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 6 * sizeof(float), quad + 4);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(2);
  // No array is enabled for the colour slot, so every corner gets this constant white.
  glVertexAttrib4f(1, 1, 1, 1, 1);
  glViewport(0, 0, 8, 8);
  for (const bool asRed : {true, false}) {
    // Clearing to transparent black before each draw keeps the red result from showing through in
    // the blue pass.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glUniform1i(red, asRed ? 255 : 0);
    glUniform1i(blue, asRed ? 0 : 255);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    uint8_t px[8 * 8 * 4];
    glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // Row 4, column 1 starts at byte 132. Its centre has u = 1.5 / 8 = 0.19, which falls in the
    // first texel; column 6 has u = 6.5 / 8 = 0.81 and falls in the second.
    const uint8_t* left = px + (4 * 8 + 1) * 4;   // over the opaque texel
    const uint8_t* right = px + (4 * 8 + 6) * 4;  // over the clear texel
    EXPECT_EQ(left[0], asRed ? 255 : 0);
    EXPECT_EQ(left[1], 0);
    EXPECT_EQ(left[2], asRed ? 0 : 255);
    EXPECT_EQ(left[3], 255);
    // The clear texel must leave no colour. The check holds whether the shader discards the
    // fragment or writes zeros, since the background is zero as well.
    EXPECT_EQ(right[0], 0);
    EXPECT_EQ(right[2], 0);
    EXPECT_EQ(right[3], 0);
  }
  // GL keeps an error until it is asked for, so this one call covers all the GL calls above.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // The objects are deleted while the context is still current; gl is destroyed only when the
  // test's scope ends.
  glDeleteTextures(1, &texture);
  glDeleteProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
}
