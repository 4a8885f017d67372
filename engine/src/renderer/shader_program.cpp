/*
 * Builds GL shader programs from source text and keeps everything needed to build them again.
 * Creating a program only stores its sources, attribute bindings and uniform values, so it needs
 * no GL context; the first use() with a context current compiles and links. Setters write to a
 * CPU-side list of uniforms and mark entries dirty, and use() then binds the program and sends
 * just those. The GL name counts only while its generation matches the context's, so after a lost
 * context the next use() links afresh and sends every stored uniform. A program marked as failed
 * is not linked again.
 */
#include "stage/shader_program.h"

#include <cstring>
#include <memory>
#include <optional>

#include "stage/file_utils.h"
#include "stage/gl_context.h"
#include "stage/log.h"

namespace stage {

// Pairs of file name and source text. The count must match the table, because the lookup relies on
// it alone to stop.
extern const std::pair<std::string_view, std::string_view> kBuiltinShaderFiles[];
extern const unsigned kBuiltinShaderFileCount;

namespace {
// 256 << 10 is 262144 bytes, the limit handed to the file reader for each shader file.
constexpr size_t kMaxShaderFileSize = 256u << 10;
}

// Exact, case-sensitive match. An empty view means the name is not in the table; callers copy the
// text into a string of their own.
std::string_view builtinShaderSource(std::string_view fileName) {
  for (unsigned i = 0; i < kBuiltinShaderFileCount; ++i)
    if (kBuiltinShaderFiles[i].first == fileName) return kBuiltinShaderFiles[i].second;
  return {};
}

GLProgram* GLProgram::getBuiltin(Builtin kind) {
  // Made once and kept for the life of the process, like the GL names they own.
  static GLProgram* programs[4] = {nullptr, nullptr, nullptr, nullptr};
  // Indexed by the numeric value of Builtin, so the order here must follow the enumerators, and a
  // new kind needs both arrays enlarged. All four share one vertex shader.
  static constexpr const char* fragments[4] = {"position_texture_color.fsh", "position_texture_color_alpha_test.fsh",
                                               "position_texture_color_add.fsh", "position_texture.fsh"};
  const int index = static_cast<int>(kind);
  if (!programs[index]) {
    const char* fragment = fragments[index];
    auto program = createWithSources(std::string(builtinShaderSource("position_texture_color.vsh")),
                                     std::string(builtinShaderSource(fragment)), fragment);
    // No program is linked yet at this point: the value waits in the uniform list and reaches GL
    // at the first use().
    if (kind == Builtin::PositionTextureColorAlphaTest) program->setUniformFloat(kUniformNameAlphaThreshold, 1.0f);
    if (kind == Builtin::PositionTextureColorAdd) program->setUniformVec4(kUniformNameAddColor, {0, 0, 0, 0});
    // The static table takes over the reference; otherwise the program would go when the local
    // pointer does.
    programs[index] = program.detach();
  }
  return programs[index];
}

RefPtr<GLProgram> GLProgram::createWithFilenames(std::string_view vertexFile, std::string_view fragmentFile) {
  // A file found by FileUtils wins over a built-in of the same name, so a game can replace one.
  // Only when neither exists is the name reported missing.
  auto load = [](std::string_view file) -> std::optional<std::string> {
    if (auto text = FileUtils::getInstance().getStringFromFile(file, kMaxShaderFileSize)) return text;
    if (auto builtin = builtinShaderSource(file); !builtin.empty()) return std::string(builtin);
    FileUtils::getInstance().reportMissing(file);
    return std::nullopt;
  };
  auto vertex = load(vertexFile);
  auto fragment = load(fragmentFile);
  // A missing source becomes an empty string, so callers still get a program object, one whose
  // use() returns false. Its name in the log joins both files, as in "a.vsh+b.fsh".
  auto program = createWithSources(vertex.value_or(""), fragment.value_or(""),
                                   std::string(vertexFile) + "+" + std::string(fragmentFile));
  if (!vertex || !fragment) program->failed_ = true;
  return program;
}

RefPtr<GLProgram> GLProgram::createWithSources(std::string vertexSource, std::string fragmentSource,
                                               std::string name) {
  auto program = makeRef<GLProgram>();
  program->name_ = std::move(name);
  program->vertexSource_ = std::move(vertexSource);
  program->fragmentSource_ = std::move(fragmentSource);
  // Fixed indices let one vertex layout serve every program made here. Binding a name that the
  // shader does not declare is harmless in GL.
  program->attributes_ = {{kAttributeNamePosition, Renderer::kAttribPosition},
                          {kAttributeNameColor, Renderer::kAttribColor},
                          {kAttributeNameTexCoord, Renderer::kAttribTexCoord}};
  if (program->vertexSource_.empty() || program->fragmentSource_.empty()) program->failed_ = true;
  return program;
}

GLProgram::~GLProgram() {
  // A name from a lost context must not be deleted: the new context may have given the same number
  // to another program.
  if (isLinked() && currentGLContext() != nullptr) glDeleteProgram(program_);
}

bool GLProgram::isLinked() const { return program_ != 0 && glGeneration_ == glContextGeneration(); }

void GLProgram::dropLostProgram() {
  // Only the number is forgotten, with no GL delete, since the object went with its context. The
  // stored sources let link() build it again.
  if (program_ && glGeneration_ != glContextGeneration()) program_ = 0;
}

void GLProgram::bindAttribLocation(std::string_view name, GLuint index) {
  for (auto& [n, i] : attributes_) {
    if (n == name) {
      i = index;
      return;
    }
  }
  attributes_.emplace_back(std::string(name), index);
  dropLostProgram();
  // GL applies attribute bindings only when linking, so a program already linked has to be linked
  // again.
  if (program_) {
    glBindAttribLocation(program_, index, std::string(name).c_str());
    glLinkProgram(program_);
    // Linking resets uniform values and may move their locations. -2 means "not looked up yet",
    // distinct from the -1 GL gives for a uniform it does not have.
    for (auto& u : uniforms_) u.location = -2, u.dirty = true;
    anyDirty_ = true;
  }
}

// Returns 0 on failure, which is never a valid shader name, and leaves no shader object behind.
GLuint GLProgram::compile(GLenum type, const std::string& source) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[1024] = {0};
    glGetShaderInfoLog(shader, sizeof(info) - 1, nullptr, info);
    log("shader program \"%s\": the %s shader does not compile: %s", name_.c_str(),
        type == GL_VERTEX_SHADER ? "vertex" : "fragment", info);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

bool GLProgram::link() {
  dropLostProgram();
  if (program_) return true;
  if (failed_) return false;
  // Having no context is not a failure of the program, so failed_ stays unset and a later call can
  // still succeed.
  if (currentGLContext() == nullptr) return false;
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource_);
  // The fragment shader is not compiled once the vertex shader has failed, so the log then shows
  // the vertex error alone.
  const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSource_) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    failed_ = true;
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  for (const auto& [name, index] : attributes_) glBindAttribLocation(program, index, name.c_str());
  glLinkProgram(program);
  // An attached shader is only flagged here; GL frees it when the program itself is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[1024] = {0};
    glGetProgramInfoLog(program, sizeof(info) - 1, nullptr, info);
    log("shader program \"%s\" does not link: %s", name_.c_str(), info);
    glDeleteProgram(program);
    failed_ = true;
    return false;
  }
  program_ = program;
  glGeneration_ = glContextGeneration();
  // glUniform1i acts on the program in use, so this must come before the sampler is set. The
  // program stays bound on return.
  glUseProgram(program_);
  if (GLint sampler = glGetUniformLocation(program_, kUniformNameTexture); sampler >= 0) glUniform1i(sampler, 0);
  for (auto& u : uniforms_) u.location = -2, u.dirty = true;
  anyDirty_ = true;
  projectionVersion = 0;
  return true;
}

// Finds or adds the entry and marks it for sending even if the value turns out the same. The last
// setter called decides the type. Setters write through the reference at once, before another name
// can be added.
GLProgram::Uniform& GLProgram::uniform(std::string_view name, UniformType type) {
  for (auto& u : uniforms_) {
    if (u.name == name) {
      u.type = type;
      u.dirty = true;
      anyDirty_ = true;
      return u;
    }
  }
  uniforms_.push_back(Uniform{std::string(name), type});
  anyDirty_ = true;
  // The projection follows the target drawn into (see setUniformMat4): a
  // program's first use, which gives it one, changes nothing it draws.
  if (name != kUniformNameProjection) ++uniformVersion_;
  return uniforms_.back();
}

// Each setter counts a change only when the value differs, so that a uniform
// set to the same value every frame leaves the frames comparable.
void GLProgram::setUniformInt(std::string_view name, int value) {
  auto& u = uniform(name, UniformType::Int);
  // The comparison must come before the store, or no change would ever be counted.
  if (u.intValue != value) ++uniformVersion_;
  u.intValue = value;
}

void GLProgram::setUniformFloat(std::string_view name, float value) {
  auto& u = uniform(name, UniformType::Float);
  if (u.values[0] != value) ++uniformVersion_;
  u.values[0] = value;
}

void GLProgram::setUniformVec2(std::string_view name, Vec2 value) {
  auto& u = uniform(name, UniformType::Vec2);
  if (u.values[0] != value.x || u.values[1] != value.y) ++uniformVersion_;
  u.values[0] = value.x;
  u.values[1] = value.y;
}

void GLProgram::setUniformVec4(std::string_view name, const Color4F& value) {
  auto& u = uniform(name, UniformType::Vec4);
  if (u.values[0] != value.r || u.values[1] != value.g || u.values[2] != value.b || u.values[3] != value.a)
    ++uniformVersion_;
  u.values[0] = value.r;
  u.values[1] = value.g;
  u.values[2] = value.b;
  u.values[3] = value.a;
}

void GLProgram::setUniformMat4(std::string_view name, const Mat4& value) {
  // The matrix is compared byte by byte, so 0.0 and -0.0 count as different here, while the float
  // setters treat them as equal.
  auto& u = uniform(name, UniformType::Mat4);
  // The projection is the renderer's: it sets the one of each target it draws
  // into, so it follows the target rather than what an item draws, and
  // drawing into a render target leaves the window's items unchanged.
  if (name != kUniformNameProjection && std::memcmp(u.values.data(), value.data(), sizeof(float) * 16) != 0)
    ++uniformVersion_;
  std::memcpy(u.values.data(), value.data(), sizeof(float) * 16);
}

// Reads the stored value, not GL, so it works without a context. A name last set as another type
// gives the fallback.
int GLProgram::getUniformInt(std::string_view name, int fallback) const {
  for (const auto& u : uniforms_)
    if (u.name == name && u.type == UniformType::Int) return u.intValue;
  return fallback;
}

GLenum GLProgram::activeUniformType(const std::string& name) const {
  GLint count = 0;
  glGetProgramiv(program_, GL_ACTIVE_UNIFORMS, &count);
  // GL lists active uniforms by index, which is not their location, so the entry has to be found
  // by name.
  for (GLint i = 0; i < count; ++i) {
    char buffer[128];
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program_, static_cast<GLuint>(i), sizeof(buffer), &length, &size, &type, buffer);
    if (name == std::string_view(buffer, static_cast<size_t>(length))) return type;
  }
  return 0;
}

bool GLProgram::use() {
  dropLostProgram();
  if (!program_ && !link()) return false;
  glUseProgram(program_);
  applyUniforms();
  return true;
}

// Must run with this program in use, because the glUniform calls write to the current one.
void GLProgram::applyUniforms() {
  if (!anyDirty_ || !program_) return;
  anyDirty_ = false;
  for (auto& u : uniforms_) {
    if (!u.dirty) continue;
    u.dirty = false;
    // Location and GL type are looked up once per link and then reused for later sends.
    if (u.location == -2) {
      u.location = glGetUniformLocation(program_, u.name.c_str());
      u.glType = activeUniformType(u.name);
    }
    // The linked program has no such active uniform. Its dirty flag is already cleared, so it is
    // skipped until it is set again or the program is relinked.
    if (u.location < 0) continue;
    switch (u.type) {
      // An int of 3 goes to a float uniform as 3.0; glUniform1i there would be a GL error and
      // leave the old value.
      case UniformType::Int:
        // Shader files may declare a whole-number value as float; send it the way the shader reads it.
        if (u.glType == GL_FLOAT) glUniform1f(u.location, static_cast<float>(u.intValue));
        else glUniform1i(u.location, u.intValue);
        break;
      case UniformType::Float: glUniform1f(u.location, u.values[0]); break;
      case UniformType::Vec2: glUniform2f(u.location, u.values[0], u.values[1]); break;
      case UniformType::Vec4: glUniform4f(u.location, u.values[0], u.values[1], u.values[2], u.values[3]); break;
      case UniformType::Mat4: glUniformMatrix4fv(u.location, 1, GL_FALSE, u.values.data()); break;
    }
  }
}

}  // namespace stage
