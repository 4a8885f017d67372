// Reading Particle Designer property lists: <plist><dict> of <key> followed by
// <real>, <integer>, <string>, <true/> or <false/>.
#include <zlib.h>

#include <charconv>
#include <cmath>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>

#include "stage/log.h"
#include "stage/particle_system.h"

namespace stage {

namespace {

// 16 MiB: inflateBytes stops growing its output once the buffer has reached this size.
constexpr size_t kMaxEmbeddedPicture = 16u << 20;

// The factors glBlendFunc takes; a file's number is used only when it is one of them.
bool isBlendFactor(float value) {
  // Comparing floats for equality works here because these constants are small whole numbers that
  // a float holds exactly. 770 matches GL_SRC_ALPHA, while 770.5 matches nothing.
  static constexpr GLenum kFactors[] = {GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                                        GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR,
                                        GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE, GL_CONSTANT_COLOR,
                                        GL_ONE_MINUS_CONSTANT_COLOR, GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA};
  for (const GLenum factor : kFactors)
    if (value == static_cast<float>(factor)) return true;
  return false;
}

// Gathers six bits per character and emits a byte as soon as eight are there. Decoding stops at
// the first '=', and leftover bits that do not fill a byte are dropped.
std::vector<uint8_t> decodeBase64(std::string_view text) {
  static const auto table = [] {
    std::array<int8_t, 256> t{};
    t.fill(-1);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
    return t;
  }();
  std::vector<uint8_t> out;
  // Four characters carry three bytes; skipped characters only make this estimate a little high.
  out.reserve(text.size() * 3 / 4);
  uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    const int v = table[static_cast<unsigned char>(c)];
    if (v < 0) continue;  // line breaks and spaces inside the data
    buffer = (buffer << 6) | static_cast<uint32_t>(v);
    bits += 6;
    // For "TWFu", T is 19 and W is 22, so the buffer holds 1238 in 12 bits. Shifting right by 4
    // gives 77, the letter M, and the low 4 bits wait for the next character.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

// Inflates gzip or zlib data (or returns plain bytes as they are); empty on failure.
std::vector<uint8_t> inflateBytes(const std::vector<uint8_t>& in) {
  if (in.size() < 2) return {};
  const bool gzip = in[0] == 0x1f && in[1] == 0x8b;
  // A zlib header has 8 (deflate) in its low four bits, and its two bytes read as a big-endian
  // number divide by 31. For 0x78 0x9C that number is 30876, which is 31 times 996.
  const bool zlib = (in[0] & 0x0f) == 8 && ((in[0] << 8) | in[1]) % 31 == 0;
  // An uncompressed picture passes through here; a PNG, for one, starts with 0x89, whose low four
  // bits are 9.
  if (!gzip && !zlib) return in;
  z_stream stream{};
  // 15 is the largest window, and adding 32 makes zlib detect a gzip or zlib header by itself.
  if (inflateInit2(&stream, 15 + 32) != Z_OK) return {};
  std::vector<uint8_t> out(std::max<size_t>(in.size() * 4, 4096));
  stream.next_in = const_cast<Bytef*>(in.data());
  stream.avail_in = static_cast<uInt>(in.size());
  int status = Z_OK;
  while (status == Z_OK) {
    // The buffer is full but the stream has not ended, so double it. Leaving at the limit keeps
    // status at Z_OK, which counts as a failure below.
    if (stream.total_out >= out.size()) {
      if (out.size() >= kMaxEmbeddedPicture) break;
      out.resize(std::min(out.size() * 2, kMaxEmbeddedPicture));
    }
    // Set anew on each pass because resize may move the storage; total_out, the bytes written so
    // far, is the write offset.
    stream.next_out = out.data() + stream.total_out;
    stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
    status = inflate(&stream, Z_NO_FLUSH);
  }
  const size_t produced = stream.total_out;
  inflateEnd(&stream);
  // Truncated data ends the loop with Z_BUF_ERROR and corrupt data with another error. Neither
  // yields a partial picture.
  if (status != Z_STREAM_END) return {};
  out.resize(produced);
  return out;
}

// A Bool keeps 0 or 1 in number, so numeric lookups read it like any other number; text is filled
// for String alone.
struct Value {
  enum class Kind { Number, String, Bool } kind = Kind::Number;
  double number = 0;
  std::string text;
};

}  // namespace

// Collects the entries into a map first and then fills the config from it, so the order of keys in
// the file does not matter. valid is set only after the size, the XML and maxParticles have been
// checked; the earlier returns hand back a default config.
ParticleSystemConfig parseParticlePlist(std::span<const uint8_t> bytes, std::string_view nameForLog) {
  ParticleSystemConfig config;
  const std::string name(nameForLog);
  if (bytes.empty() || bytes.size() > kMaxParticleFileSize) {
    log("particle file \"%s\" is empty or too large; the system stays empty", name.c_str());
    return config;
  }
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
  pugi::xml_node dict = doc.child("plist").child("dict");
  if (!parsed || !dict) {
    log("particle file \"%s\" is not a property list (%s); the system stays empty", name.c_str(),
        parsed ? "no <plist><dict>" : parsed.description());
    return config;
  }
  std::unordered_map<std::string, Value> values;
  for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
    // The value is whatever node follows the key. A last key with nothing after it ends the
    // reading, and what was read before it is kept.
    pugi::xml_node v = key.next_sibling();
    if (!v) break;
    const std::string_view kind = v.name();
    Value value;
    value.kind = Value::Kind::Number;
    if (kind == "real" || kind == "integer") {
      const std::string text = v.text().as_string();
      value.number = std::strtod(text.c_str(), nullptr);
      // strtod accepts "inf" and "nan", which would otherwise spread through the particle
      // arithmetic.
      if (!std::isfinite(value.number)) value.number = 0;
    } else if (kind == "string") {
      value.kind = Value::Kind::String;
      value.text = v.text().as_string();
    } else if (kind == "true" || kind == "false") {
      value.kind = Value::Kind::Bool;
      value.number = kind == "true";
    } else {
      // Arrays and nested dictionaries are passed over with their key, and so is a key directly
      // followed by another key.
      continue;
    }
    // When a key occurs twice, the later value wins.
    values[key.text().as_string()] = std::move(value);
  }
  if (!values.contains("maxParticles")) {
    log("particle file \"%s\" has no maxParticles; the system stays empty", name.c_str());
    return config;
  }
  // A <string> gives the fallback even if its text looks like a number.
  auto number = [&](const char* key, double fallback) -> float {
    auto it = values.find(key);
    if (it == values.end() || it->second.kind == Value::Kind::String) return static_cast<float>(fallback);
    // The bound also keeps the conversions to int further down within range.
    return static_cast<float>(std::clamp(it->second.number, -1e7, 1e7));
  };
  // The prefix "startColor" reads startColorRed, startColorGreen and so on, and each missing
  // channel falls back by itself. Values outside 0 to 1 pass through here; emitOne clamps them.
  auto colour = [&](const char* prefix, Color4F fallback) {
    const std::string p(prefix);
    return Color4F(number((p + "Red").c_str(), fallback.r), number((p + "Green").c_str(), fallback.g),
                   number((p + "Blue").c_str(), fallback.b), number((p + "Alpha").c_str(), fallback.a));
  };
  config.valid = true;
  // The fraction is cut off before the clamp, so 99.9 gives 99 particles, and a negative count
  // gives 0.
  config.maxParticles = std::clamp(static_cast<int>(number("maxParticles", 0)), 0, kMaxParticlesPerSystem);
  config.duration = number("duration", -1);
  config.angle = number("angle", 90);
  config.angleVariance = number("angleVariance", 0);
  // Checked before the conversion: a negative or huge number has no GLenum.
  const auto blendFactor = [&](const char* key, GLenum fallback) {
    const float value = number(key, fallback);
    return isBlendFactor(value) ? static_cast<GLenum>(value) : fallback;
  };
  config.blend = {blendFactor("blendFuncSource", GL_ONE), blendFactor("blendFuncDestination", GL_ONE_MINUS_SRC_ALPHA)};
  config.startColor = colour("startColor", {1, 1, 1, 1});
  config.startColorVariance = colour("startColorVariance", {0, 0, 0, 0});
  config.endColor = colour("finishColor", {1, 1, 1, 0});
  config.endColorVariance = colour("finishColorVariance", {0, 0, 0, 0});
  config.startSize = number("startParticleSize", 16);
  config.startSizeVariance = number("startParticleSizeVariance", 0);
  // -1 is a marker, not a size: emitOne then lets the particle keep its starting size.
  config.endSize = number("finishParticleSize", -1);
  config.endSizeVariance = number("finishParticleSizeVariance", 0);
  config.sourcePosition = {number("sourcePositionx", 0), number("sourcePositiony", 0)};
  config.sourcePositionVariance = {number("sourcePositionVariancex", 0), number("sourcePositionVariancey", 0)};
  config.startSpin = number("rotationStart", 0);
  config.startSpinVariance = number("rotationStartVariance", 0);
  config.endSpin = number("rotationEnd", 0);
  config.endSpinVariance = number("rotationEndVariance", 0);
  config.mode = number("emitterType", 0) == 1 ? ParticleSystemConfig::Mode::Radius : ParticleSystemConfig::Mode::Gravity;
  config.gravity = {number("gravityx", 0), number("gravityy", 0)};
  config.speed = number("speed", 0);
  config.speedVariance = number("speedVariance", 0);
  config.radialAcceleration = number("radialAcceleration", 0);
  config.radialAccelerationVariance = number("radialAccelVariance", 0);
  config.tangentialAcceleration = number("tangentialAcceleration", 0);
  config.tangentialAccelerationVariance = number("tangentialAccelVariance", 0);
  // The radius runs from maxRadius at birth to minRadius at death, so with the larger value first
  // particles spiral inwards.
  config.startRadius = number("maxRadius", 0);
  config.startRadiusVariance = number("maxRadiusVariance", 0);
  config.endRadius = number("minRadius", 0);
  config.endRadiusVariance = number("minRadiusVariance", 0);
  config.rotatePerSecond = number("rotatePerSecond", 0);
  config.rotatePerSecondVariance = number("rotatePerSecondVariance", 0);
  config.life = std::max(0.0f, number("particleLifespan", 1));
  config.lifeVariance = number("particleLifespanVariance", 0);
  // A negative rate tells applyConfig to derive one from maxParticles and the lifespan.
  config.emissionRate = number("emissionRate", -1);
  config.yCoordFlipped = number("yCoordFlipped", 0) == 1;
  // applyConfig casts this number straight to PositionType, so it must stay within 0 to 2.
  config.positionType = std::clamp(static_cast<int>(number("positionType", 0)), 0, 2);
  if (auto it = values.find("textureFileName"); it != values.end()) config.textureFileName = it->second.text;
  // A picture that fails to decode is only logged. The config stays valid, and particleTexture can
  // still use the named file.
  if (auto it = values.find("textureImageData"); it != values.end() && !it->second.text.empty()) {
    config.textureImageData = inflateBytes(decodeBase64(it->second.text));
    if (config.textureImageData.empty())
      log("particle file \"%s\": the embedded picture does not decode", name.c_str());
  }
  return config;
}

}  // namespace stage
