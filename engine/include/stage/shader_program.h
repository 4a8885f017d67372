// GLProgram: a vertex and a fragment shader linked together, with uniforms.
//
// Programs are made from shader files by name (looked up through FileUtils)
// or from source text, and compiled and linked the first time they are used
// with a GL context current, so game code may make them in logic-only runs.
// Every program gets the engine's attribute locations bound before linking:
// "a_position" 0, "a_color" 1, "a_texCoord" 2 (bindAttribLocation adds more).
// The renderer sets "u_projection" (mat4) and "u_texture" (sampler, unit 0).
//
// Uniform values set here belong to the program (as GL keeps them) and are
// sent before the next draw with it: sprites that share a program share its
// values, so a per-sprite value is set by a custom command queued before that
// sprite. A program that fails to load, compile or link is invalid, logs once
// and draws nothing.
//
// The engine's own programs are files too (engine/shaders/), built into the
// library: getBuiltin() gives them.
#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "stage/math.h"
#include "stage/ref.h"
#include "stage/renderer.h"

namespace stage {

class GLProgram : public Ref {
 public:
  static constexpr const char* kAttributeNamePosition = "a_position";
  static constexpr const char* kAttributeNameColor = "a_color";
  static constexpr const char* kAttributeNameTexCoord = "a_texCoord";
  static constexpr const char* kUniformNameProjection = "u_projection";
  static constexpr const char* kUniformNameTexture = "u_texture";
  static constexpr const char* kUniformNameAlphaThreshold = "u_alpha_threshold";
  static constexpr const char* kUniformNameAddColor = "u_add_color";

  enum class Builtin {
    // position, texture coordinate and colour: the standard textured sprite.
    PositionTextureColor,
    // the same, discarding fragments whose alpha is not above u_alpha_threshold.
    PositionTextureColorAlphaTest,
    // the standard sprite plus u_add_color (premultiplied): a picture mixed with a colour in one pass.
    PositionTextureColorAdd,
    // the texture alone, no colour: what the renderer draws opaque white quads of the standard program with.
    PositionTexture,
  };
  // The engine's program of that kind (shared, never null).
  static GLProgram* getBuiltin(Builtin kind);

  // Loads both shader files by name (FileUtils search paths); invalid when either is missing.
  static RefPtr<GLProgram> createWithFilenames(std::string_view vertexFile, std::string_view fragmentFile);
  static RefPtr<GLProgram> createWithSources(std::string vertexSource, std::string fragmentSource,
                                             std::string name = "program");
  ~GLProgram() override;

  const std::string& getName() const { return name_; }
  // False once loading, compiling or linking has failed.
  bool isValid() const { return !failed_; }
  bool isLinked() const;

  // Binds an attribute name to a location (before the first use).
  void bindAttribLocation(std::string_view name, GLuint index);
  // Compiles and links now (needs a current GL context); false on failure.
  bool link();

  void setUniformInt(std::string_view name, int value);
  void setUniformFloat(std::string_view name, float value);
  void setUniformVec2(std::string_view name, Vec2 value);
  void setUniformVec4(std::string_view name, const Color4F& value);
  void setUniformMat4(std::string_view name, const Mat4& value);
  // The last value set for an int uniform, or `fallback`.
  int getUniformInt(std::string_view name, int fallback = 0) const;

  // --- For the renderer ---
  // glUseProgram and sends changed uniforms; false when the program cannot be used.
  bool use();
  // Sends uniforms changed since the last use (the program must be in use).
  void applyUniforms();
  GLuint getGLName() const { return isLinked() ? program_ : 0; }
  // The projection version last sent to this program (the renderer's bookkeeping).
  uint64_t projectionVersion = 0;
  // Changes whenever a uniform is set (frames are compared by it).
  uint64_t getUniformVersion() const { return uniformVersion_; }

  GLProgram(const GLProgram&) = delete;
  GLProgram& operator=(const GLProgram&) = delete;
  GLProgram() = default;

 private:
  enum class UniformType : uint8_t { Int, Float, Vec2, Vec4, Mat4 };
  struct Uniform {
    std::string name;
    UniformType type;
    std::array<float, 16> values{};
    int intValue = 0;
    GLint location = -2;  // -2: not looked up yet
    GLenum glType = 0;    // as the shader declares it
    bool dirty = true;
  };
  Uniform& uniform(std::string_view name, UniformType type);
  GLuint compile(GLenum type, const std::string& source);
  GLenum activeUniformType(const std::string& name) const;

  std::string name_;
  std::string vertexSource_;
  std::string fragmentSource_;
  std::vector<std::pair<std::string, GLuint>> attributes_;
  std::vector<Uniform> uniforms_;
  uint64_t uniformVersion_ = 0;
  GLuint program_ = 0;
  // The context generation program_ belongs to.
  uint32_t glGeneration_ = 0;
  // Drops a program of a context that is gone: it links again from its sources when next used.
  void dropLostProgram();
  bool failed_ = false;
  bool anyDirty_ = true;
};

// The text of a shader file built into the engine ("position_texture_color.vsh"), or empty.
std::string_view builtinShaderSource(std::string_view fileName);

}  // namespace stage
