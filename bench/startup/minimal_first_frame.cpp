// The least a program can do to show the loading picture: an EGL pbuffer
// context with OpenGL ES 2, the 1024 x 768 picture decoded (stb_image, as the
// engine does), one textured quad drawn, finished, and out. bench_startup
// measures the game's start against this one's.
//
// With "--fill N" it then draws that window-filling quad N more times, each
// finished on its own, and prints "fill_ms V": the median time of one. That is
// the least a frame that changes every pixel of the window costs on this GL.
//
// With "--hold LIST" instead of a picture it is the least a program can do to
// hold a set of pictures: every file named in LIST (one a line) decoded,
// its fully transparent border trimmed off as the engine does, uploaded as a
// texture and kept; each drawn once, finished, and out. It prints "held_mb V",
// the decoded bytes it uploaded (4 a pixel). bench_autoplay holds the game's
// pictures at its peak this way and compares the two peaks.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// Decodes a picture and uploads the box of it that is not fully transparent,
// with one pixel more on each side, into the bound texture (the engine's
// trim); the bytes uploaded, or 0 when it does not decode.
size_t uploadTrimmed(const char* file) {
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(file, &w, &h, &channels, 4);
  if (!pixels) return 0;
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (pixels[(static_cast<size_t>(y) * w + x) * 4 + 3] != 0) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  // One transparent pixel kept on each side for linear sampling; a picture with nothing visible keeps one pixel.
  if (x1 < 0) x0 = 0, y0 = 0, x1 = std::min(w, 1) - 1, y1 = std::min(h, 1) - 1;
  else x0 = std::max(x0 - 1, 0), y0 = std::max(y0 - 1, 0), x1 = std::min(x1 + 1, w - 1), y1 = std::min(y1 + 1, h - 1);
  const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
  std::vector<unsigned char> box(static_cast<size_t>(bw) * bh * 4);
  for (int y = 0; y < bh; ++y)
    std::memcpy(&box[static_cast<size_t>(y) * bw * 4], &pixels[(static_cast<size_t>(y0 + y) * w + x0) * 4],
                static_cast<size_t>(bw) * 4);
  stbi_image_free(pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bw, bh, 0, GL_RGBA, GL_UNSIGNED_BYTE, box.data());
  return box.size();
}

}  // namespace

int main(int argc, char** argv) {
  const bool fill = argc == 4 && std::strcmp(argv[2], "--fill") == 0;
  const bool hold = argc == 3 && std::strcmp(argv[1], "--hold") == 0;
  if (argc < 2 || (argc > 2 && !fill && !hold)) {
    std::fprintf(stderr, "usage: %s PICTURE.png [--fill FRAMES] | --hold LIST\n", argv[0]);
    return 2;
  }
  std::vector<std::string> held;
  if (hold) {
    std::ifstream list(argv[2]);
    for (std::string line; std::getline(list, line);)
      if (!line.empty()) held.push_back(line);
    if (held.empty()) return 1;
  }
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) return 1;
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                  EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) return 1;
  eglBindAPI(EGL_OPENGL_ES_API);
  const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
  const EGLint surfaceAttribs[] = {EGL_WIDTH, 1024, EGL_HEIGHT, 768, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
  if (!eglMakeCurrent(display, surface, surface, context)) return 1;

  std::vector<GLuint> textures;
  size_t heldBytes = 0;
  if (hold) {
    textures.resize(held.size());
    glGenTextures(static_cast<GLsizei>(textures.size()), textures.data());
    for (size_t i = 0; i < held.size(); ++i) {
      glBindTexture(GL_TEXTURE_2D, textures[i]);
      const size_t bytes = uploadTrimmed(held[i].c_str());
      if (bytes == 0) return 1;
      heldBytes += bytes;
    }
  } else {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(argv[1], &w, &h, &channels, 4);
    if (!pixels) return 1;
    textures.resize(1);
    glGenTextures(1, textures.data());
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);
  }

  const char* vs = "attribute vec2 p; varying vec2 t; void main() { t = vec2(p.x, -p.y) * 0.5 + 0.5; gl_Position = vec4(p, 0, 1); }";
  const char* fs = "precision mediump float; varying vec2 t; uniform sampler2D s; void main() { gl_FragColor = texture2D(s, t); }";
  GLuint program = glCreateProgram();
  for (auto [type, source] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
  }
  glBindAttribLocation(program, 0, "p");
  glLinkProgram(program);
  glUseProgram(program);
  const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
  glEnableVertexAttribArray(0);
  glViewport(0, 0, 1024, 768);
  // Each picture drawn once, so that the driver has all of them ready as a game would.
  for (const GLuint texture : textures) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  eglSwapBuffers(display, surface);
  glFinish();
  if (hold) std::printf("held_mb %.3f\n", static_cast<double>(heldBytes) / (1 << 20));
  if (fill) {
    const int frames = std::clamp(std::atoi(argv[3]), 1, 10000);
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
      const auto start = std::chrono::steady_clock::now();
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      glFinish();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("fill_ms %.3f\n", ms[ms.size() / 2]);
  }
  eglTerminate(display);
  return 0;
}
