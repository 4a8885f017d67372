// Particle files: Apple XML property lists with the usual emitter keys, one
// preset per kind of effect. Bursts emit everything within their short
// duration (emissionRate = maxParticles / duration); streams run until the
// game stops them (duration -1).
#include "outputs.h"

#include <cstdio>
#include <map>
#include <string>

namespace busyday::assets {

namespace {

// OpenGL's own numbers for the blend factors, written into the file as they are.
constexpr int kOne = 1;
constexpr int kSrcAlpha = 770;
constexpr int kOneMinusSrcAlpha = 771;

// Channels run from 0 to 1; the default is opaque white.
struct Colour {
  double r = 1, g = 1, b = 1, a = 1;
};

// One emitter's settings, with defaults that already form a plain endless stream; a preset changes
// just what it needs. A variance is the largest deviation to either side of its value.
struct Emitter {
  int maxParticles = 50;
  double duration = -1;  // seconds, -1 for ever
  double emissionRate = 0;  // 0: maxParticles / lifespan
  // Degrees, counted anticlockwise from the right: 90 is up, 180 left, 270 down. A variance of 180
  // covers the full circle, so the angle itself then no longer matters.
  double angle = 90, angleVariance = 0;
  // Normal see-through blending. Presets that set the destination to kOne add their light to the
  // background instead, so overlapping particles grow brighter.
  int blendSource = kSrcAlpha, blendDestination = kOneMinusSrcAlpha;
  // The finish colour has alpha 0 by default, so particles fade out unless a preset says
  // otherwise.
  Colour start, startVariance{0, 0, 0, 0}, finish{1, 1, 1, 0}, finishVariance{0, 0, 0, 0};
  double startSize = 32, startSizeVariance = 0, finishSize = 32, finishSizeVariance = 0;
  double positionVarianceX = 0, positionVarianceY = 0;
  double rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
  int emitterType = 0;  // 0 gravity, 1 radial
  // Used by the gravity type. A negative gravityY pulls down.
  double gravityX = 0, gravityY = 0, speed = 100, speedVariance = 0;
  double radialAcceleration = 0, radialAccelVariance = 0, tangentialAcceleration = 0, tangentialAccelVariance = 0;
  // Used by the radial type, where a particle travels from maxRadius to minRadius while turning
  // about the centre.
  double maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
  double rotatePerSecond = 0, rotatePerSecondVariance = 0;
  double lifespan = 1, lifespanVariance = 0;
};

Emitter burst(int count, double duration) {
  Emitter e;
  e.maxParticles = count;
  e.duration = duration;
  e.emissionRate = count / duration;
  return e;
}

// Looks up the settings by name. index matters to part_sparkle alone. An unknown name returns an
// emitter with no particles, which makeParticle turns into an error.
Emitter preset(const std::string& name, int index) {
  Emitter e;
  if (name == "big_burst") {
    // burst replaces the whole emitter, so it has to come before the other settings of a preset or
    // it would wipe them out.
    e = burst(240, 0.3);
    e.angleVariance = 180;
    e.speed = 430, e.speedVariance = 170, e.gravityY = -420;
    e.lifespan = 1.6, e.lifespanVariance = 0.5;
    // The large variances in green and blue scatter the colours widely around orange; alpha has
    // none, so the particles all start opaque.
    e.start = {1, 0.75, 0.3, 1}, e.startVariance = {0.3, 0.5, 0.6, 0};
    e.finish = {1, 0.9, 0.5, 0}, e.finishVariance = {0.2, 0.3, 0.5, 0};
    e.startSize = 34, e.startSizeVariance = 14, e.finishSize = 20;
    e.positionVarianceX = 120, e.positionVarianceY = 40;
    e.rotationStartVariance = 180, e.rotationEnd = 360, e.rotationEndVariance = 360;
  } else if (name == "sparkle_burst") {
    e = burst(60, 0.15);
    e.angleVariance = 180, e.speed = 220, e.speedVariance = 80, e.gravityY = -200;
    e.lifespan = 0.8, e.lifespanVariance = 0.3;
    e.start = {1, 0.85, 0.25, 1}, e.startVariance = {0, 0.15, 0.2, 0}, e.finish = {1, 1, 0.6, 0};
    e.startSize = 30, e.startSizeVariance = 10, e.finishSize = 8;
    e.positionVarianceX = 20, e.positionVarianceY = 20;
    e.rotationStartVariance = 90, e.rotationEnd = 180, e.rotationEndVariance = 90;
    e.blendDestination = kOne;
  } else if (name == "hearts") {
    e = burst(30, 0.2);
    // The angles run from 40 to 140 degrees, an upward fan. A heart sent straight up at 260 is
    // about 217 higher after 1.4 seconds, gravity included.
    e.angleVariance = 50, e.speed = 260, e.speedVariance = 80, e.gravityY = -150;
    e.lifespan = 1.4, e.lifespanVariance = 0.3;
    e.start = {1, 0.35, 0.55, 1}, e.startVariance = {0, 0.2, 0.2, 0}, e.finish = {1, 0.5, 0.7, 0};
    e.startSize = 40, e.startSizeVariance = 12, e.finishSize = 30;
    e.positionVarianceX = 30, e.positionVarianceY = 10;
    e.rotationStartVariance = 20, e.rotationEndVariance = 30;
  } else if (name == "clean_sparkle") {
    e = burst(50, 0.25);
    e.angleVariance = 180, e.speed = 150, e.speedVariance = 60;
    e.lifespan = 1.0, e.lifespanVariance = 0.3;
    e.start = {0.8, 0.95, 1, 1}, e.startVariance = {0.2, 0.05, 0, 0}, e.finish = {1, 1, 1, 0};
    // Shrinking to size 0 while fading makes the sparkles vanish without a visible last frame.
    e.startSize = 30, e.startSizeVariance = 12, e.finishSize = 0;
    e.positionVarianceX = 40, e.positionVarianceY = 40;
    e.blendDestination = kOne;
  } else if (name == "ring_burst") {
    e = burst(40, 0.1);
    // The narrow speed variance is what makes a ring: after 0.7 seconds the particles are between
    // 196 and 224 from the centre. A larger one would fill the inside.
    e.angleVariance = 180, e.speed = 300, e.speedVariance = 20;
    e.lifespan = 0.7, e.lifespanVariance = 0.1;
    e.start = {1, 0.9, 0.2, 1}, e.startVariance = {0, 0.1, 0.2, 0}, e.finish = {1, 0.6, 0.1, 0};
    e.startSize = 30, e.finishSize = 10;
    e.rotationStartVariance = 180, e.rotationEnd = 270;
    e.blendDestination = kOne;
  } else if (name == "twinkle") {
    e = burst(20, 0.6);
    // Slightly below the 33 per second that burst works out, so about 18 particles appear during
    // the 0.6 seconds.
    e.emissionRate = 30;
    e.angleVariance = 180, e.speed = 20, e.speedVariance = 10;
    e.lifespan = 0.8, e.lifespanVariance = 0.3;
    e.start = {1, 0.9, 0.4, 1}, e.finish = {1, 1, 0.7, 0};
    e.startSize = 24, e.startSizeVariance = 10, e.finishSize = 0;
    e.positionVarianceX = 30, e.positionVarianceY = 30;
    e.blendDestination = kOne;
  } else if (name == "music_notes") {
    // Out of the guitar towards the room on the right, rising slowly: clear of
    // the player's face, which is just above and left of the emitter.
    e.maxParticles = 20, e.emissionRate = 3;
    // Directions stay between 0 and 20 degrees, and the positive gravity lifts the notes further
    // as they fly. About 3 x 2.5 = 7.5 are alive at a time, well below the limit of 20.
    e.angle = 10, e.angleVariance = 10, e.speed = 110, e.speedVariance = 15, e.gravityY = 30;
    e.tangentialAccelVariance = 8;
    e.lifespan = 2.5, e.lifespanVariance = 0.5;
    e.start = {0.9, 0.4, 0.7, 1}, e.startVariance = {0.1, 0.4, 0.3, 0}, e.finish = {0.6, 0.5, 1, 0};
    e.startSize = 40, e.startSizeVariance = 10, e.finishSize = 34;
    e.positionVarianceX = 12, e.positionVarianceY = 6;
    // Each note turns from about -15 to 15 degrees during its life, a gentle sway rather than a
    // spin.
    e.rotationStart = -15, e.rotationStartVariance = 15, e.rotationEnd = 15, e.rotationEndVariance = 15;
  } else if (name == "sleep_z") {
    // At 1.5 per second and 3 seconds of life, four or five letters are visible together. They
    // double in size as they rise.
    e.maxParticles = 8, e.emissionRate = 1.5;
    e.angle = 70, e.angleVariance = 10, e.speed = 40, e.speedVariance = 10;
    e.lifespan = 3, e.lifespanVariance = 0.5;
    e.start = {0.85, 0.9, 1, 1}, e.finish = {0.85, 0.9, 1, 0};
    e.startSize = 28, e.finishSize = 56;
    e.rotationStart = -10, e.rotationEnd = 15;
  } else if (name == "tap_water") {
    e.maxParticles = 60, e.emissionRate = 120;
    // Straight down with hardly any spread. In its 0.25 seconds a drop falls about 59, 40 from its
    // speed and 19 from gravity, which sets the length of the jet; a longer life would make it
    // reach lower.
    e.angle = 270, e.angleVariance = 3, e.speed = 160, e.speedVariance = 20, e.gravityY = -600;
    e.lifespan = 0.25, e.lifespanVariance = 0.05;
    e.start = {0.6, 0.85, 1, 0.9}, e.finish = {0.7, 0.9, 1, 0.6};
    e.startSize = 14, e.startSizeVariance = 4, e.finishSize = 10;
    e.positionVarianceX = 6;
  } else if (name == "spray_mist") {
    e = burst(40, 0.25);
    e.emissionRate = 160;
    // To the left and a little downwards. The drops double in size while fading, so the jet
    // dissolves into mist.
    e.angle = 200, e.angleVariance = 15, e.speed = 260, e.speedVariance = 60, e.gravityY = -80;
    e.lifespan = 0.5, e.lifespanVariance = 0.15;
    e.start = {0.7, 0.9, 1, 0.8}, e.finish = {0.8, 0.95, 1, 0};
    e.startSize = 18, e.startSizeVariance = 8, e.finishSize = 36;
  } else if (name == "shower") {
    // About 130 x 0.9 = 117 particles are alive at once, just under the limit of 120. Raise the
    // limit along with the rate or the lifespan, or the stream will be held back.
    e.maxParticles = 120, e.emissionRate = 130;
    e.angle = 250, e.angleVariance = 10, e.speed = 300, e.speedVariance = 60, e.gravityY = -300;
    e.lifespan = 0.9, e.lifespanVariance = 0.2;
    e.start = {0.65, 0.88, 1, 0.9}, e.finish = {0.75, 0.92, 1, 0.2};
    e.startSize = 16, e.startSizeVariance = 6, e.finishSize = 12;
    e.positionVarianceX = 20, e.positionVarianceY = 5;
  } else if (name == "foam") {
    e.maxParticles = 30, e.emissionRate = 25;
    // A wide downward fan at low speed, so the foam slides off instead of squirting.
    e.angle = 270, e.angleVariance = 40, e.speed = 60, e.speedVariance = 30, e.gravityY = -100;
    e.lifespan = 1.0, e.lifespanVariance = 0.3;
    e.start = {1, 1, 1, 0.9}, e.finish = {0.9, 0.95, 1, 0};
    e.startSize = 26, e.startSizeVariance = 10, e.finishSize = 20;
    e.positionVarianceX = 15, e.positionVarianceY = 8;
  } else if (name == "warm_air") {
    // About 36 particles are alive at a time, close to the limit of 40. They start half
    // transparent and grow from 20 to 50, so the stream widens as it moves left.
    e.maxParticles = 40, e.emissionRate = 60;
    e.angle = 180, e.angleVariance = 12, e.speed = 250, e.speedVariance = 50;
    e.lifespan = 0.6, e.lifespanVariance = 0.1;
    e.start = {1, 0.9, 0.75, 0.5}, e.finish = {1, 0.95, 0.9, 0};
    e.startSize = 20, e.startSizeVariance = 6, e.finishSize = 50;
    e.positionVarianceY = 8;
  } else if (name == "dust") {
    e = burst(30, 0.4);
    // Sinks slowly within 60 degrees of straight down while the specks spread and fade.
    e.angle = 270, e.angleVariance = 60, e.speed = 60, e.speedVariance = 30, e.gravityY = -60;
    e.lifespan = 1.0, e.lifespanVariance = 0.3;
    e.start = {0.62, 0.6, 0.58, 0.8}, e.finish = {0.7, 0.7, 0.7, 0};
    e.startSize = 22, e.startSizeVariance = 8, e.finishSize = 40;
    e.positionVarianceX = 25, e.positionVarianceY = 15;
  } else if (name == "splash") {
    e = burst(30, 1.5);
    e.emissionRate = 20;
    // An upward fan with strong gravity: a drop going straight up peaks at 18 after 0.3 seconds
    // and is falling again before its life ends at 0.5.
    e.angle = 90, e.angleVariance = 70, e.speed = 120, e.speedVariance = 50, e.gravityY = -400;
    e.lifespan = 0.5, e.lifespanVariance = 0.15;
    e.start = {0.55, 0.75, 0.95, 0.9}, e.finish = {0.6, 0.8, 1, 0};
    e.startSize = 14, e.startSizeVariance = 5, e.finishSize = 6;
    e.positionVarianceX = 30;
  } else if (name == "suck_dust") {
    e.maxParticles = 40, e.emissionRate = 60;
    // Radial type: the dust starts on a circle of radius 80, give or take 20, and is drawn into
    // the centre. At 180 degrees per second it turns about 108 degrees on the way in 0.6 seconds.
    e.emitterType = 1;
    e.maxRadius = 80, e.maxRadiusVariance = 20, e.minRadius = 0;
    e.rotatePerSecond = 180, e.rotatePerSecondVariance = 60;
    // Here the angle is the starting place on the circle, so 180 spreads the dust all the way
    // round.
    e.angleVariance = 180;
    e.lifespan = 0.6, e.lifespanVariance = 0.15;
    e.start = {0.55, 0.4, 0.25, 0.9}, e.startVariance = {0.1, 0.1, 0.05, 0}, e.finish = {0.5, 0.4, 0.3, 0.1};
    e.startSize = 16, e.startSizeVariance = 6, e.finishSize = 6;
  } else if (name == "hose_spray") {
    e.maxParticles = 100, e.emissionRate = 180;
    // A narrow jet to the left. In 0.5 seconds the water travels 225 and drops about 44, which
    // gives the arc its shape.
    e.angle = 180, e.angleVariance = 6, e.speed = 450, e.speedVariance = 80, e.gravityY = -350;
    e.lifespan = 0.5, e.lifespanVariance = 0.1;
    e.start = {0.65, 0.88, 1, 0.9}, e.finish = {0.8, 0.95, 1, 0.1};
    e.startSize = 16, e.startSizeVariance = 5, e.finishSize = 24;
    e.positionVarianceY = 4;
  } else if (name == "part_sparkle") {
    e = burst(50, 0.4);
    e.angleVariance = 180, e.speed = 40, e.speedVariance = 20;
    e.lifespan = 1.0, e.lifespanVariance = 0.3;
    e.start = {1, 0.95, 0.6, 1}, e.startVariance = {0, 0.05, 0.3, 0}, e.finish = {1, 1, 1, 0};
    e.startSize = 34, e.startSizeVariance = 10, e.finishSize = 0;
    // The sparkles cover an area 400 wide. It is 160 high, except for index 3, where it is only
    // 80.
    e.positionVarianceX = 200, e.positionVarianceY = index == 3 ? 40 : 80;
    e.rotationStartVariance = 90, e.rotationEnd = 180;
    e.blendDestination = kOne;
  } else {
    e.maxParticles = 0;  // unknown preset
  }
  return e;
}

// Writes at most four decimals and drops what is not needed: 1.6 becomes "1.6000" and then "1.6".
std::string num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  // Zeros are removed only as far as the decimal point, so 180 turns into "180." and then "180"
  // without losing its own zero.
  if (s.back() == '.') s.pop_back();
  // A tiny negative value such as -0.00001 rounds to "-0.0000" and would otherwise be written with
  // a sign.
  if (s == "-0") s = "0";
  return s;
}

}  // namespace

// Checks the entry first and builds the text afterwards, so a failure returns no partial file. On
// failure error names the entry; on success it is left untouched.
std::optional<Bytes> makeParticle(const AssetEntry& entry, std::string& error) {
  const std::string presetName = entry.stringParam("emitter", "");
  const std::string texture = entry.stringParam("texture", "");
  const Emitter e = preset(presetName, entry.intParam("i", 0));
  // Zero is the marker preset sets for a name it does not know.
  if (e.maxParticles <= 0) {
    error = "particle '" + entry.name + "' names emitter '" + presetName + "', which the generator does not have";
    return std::nullopt;
  }
  if (texture.empty()) {
    error = "particle '" + entry.name + "' needs a \"texture\" picture";
    return std::nullopt;
  }
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  // These helpers append one key and its value to out. The plist keeps the order of the calls, and
  // each key must be followed directly by its value.
  auto real = [&](const char* key, double v) { out += "\t<key>" + std::string(key) + "</key>\n\t<real>" + num(v) + "</real>\n"; };
  auto integer = [&](const char* key, int v) {
    out += "\t<key>" + std::string(key) + "</key>\n\t<integer>" + std::to_string(v) + "</integer>\n";
  };
  auto string = [&](const char* key, const std::string& v) {
    out += "\t<key>" + std::string(key) + "</key>\n\t<string>" + v + "</string>\n";
  };
  // The entry's name without its last extension: "a.b.plist" gives "a.b". Without a dot rfind
  // returns npos, and substr keeps the whole name.
  string("configName", entry.name.substr(0, entry.name.rfind('.')));
  integer("maxParticles", e.maxParticles);
  real("angle", e.angle);
  real("angleVariance", e.angleVariance);
  real("duration", e.duration);
  // A rate of 0 means it follows from maxParticles and the lifespan, so the key is left out rather
  // than written as 0, which would say that nothing is emitted.
  if (e.emissionRate > 0) real("emissionRate", e.emissionRate);
  integer("blendFuncSource", e.blendSource);
  integer("blendFuncDestination", e.blendDestination);
  // Writes one colour as four keys, for example startColorRed to startColorAlpha.
  auto colour = [&](const char* prefix, const Colour& c) {
    const std::string p = prefix;
    real((p + "Red").c_str(), c.r);
    real((p + "Green").c_str(), c.g);
    real((p + "Blue").c_str(), c.b);
    real((p + "Alpha").c_str(), c.a);
  };
  colour("startColor", e.start);
  colour("startColorVariance", e.startVariance);
  colour("finishColor", e.finish);
  colour("finishColorVariance", e.finishVariance);
  real("startParticleSize", e.startSize);
  real("startParticleSizeVariance", e.startSizeVariance);
  real("finishParticleSize", e.finishSize);
  real("finishParticleSizeVariance", e.finishSizeVariance);
  // The source stays at the origin, so the particles start around wherever the emitter itself is
  // placed, spread by the variances below.
  real("sourcePositionx", 0);
  real("sourcePositiony", 0);
  real("sourcePositionVariancex", e.positionVarianceX);
  real("sourcePositionVariancey", e.positionVarianceY);
  real("rotationStart", e.rotationStart);
  real("rotationStartVariance", e.rotationStartVariance);
  real("rotationEnd", e.rotationEnd);
  real("rotationEndVariance", e.rotationEndVariance);
  // Keys for both types are written whatever the type is; those of the other type simply keep the
  // preset's values.
  integer("emitterType", e.emitterType);
  real("gravityx", e.gravityX);
  real("gravityy", e.gravityY);
  real("speed", e.speed);
  real("speedVariance", e.speedVariance);
  real("radialAcceleration", e.radialAcceleration);
  real("radialAccelVariance", e.radialAccelVariance);
  real("tangentialAcceleration", e.tangentialAcceleration);
  real("tangentialAccelVariance", e.tangentialAccelVariance);
  real("maxRadius", e.maxRadius);
  real("maxRadiusVariance", e.maxRadiusVariance);
  real("minRadius", e.minRadius);
  real("minRadiusVariance", e.minRadiusVariance);
  real("rotatePerSecond", e.rotatePerSecond);
  real("rotatePerSecondVariance", e.rotatePerSecondVariance);
  real("particleLifespan", e.lifespan);
  real("particleLifespanVariance", e.lifespanVariance);
  // Only the picture's name is stored, not its pixels, so the texture has to be supplied alongside
  // this file.
  string("textureFileName", texture);
  out += "</dict>\n</plist>\n";
  return Bytes(out.begin(), out.end());
}

}  // namespace busyday::assets
