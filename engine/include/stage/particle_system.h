// ParticleSystem: many small textured quads emitted, moved and faded over time.
//
// Settings come from a property-list file with the usual emitter keys
// (ParticleSystemConfig below; parseParticlePlist reads them), or are given
// directly. Gravity mode moves particles with a start speed and direction,
// gravity and radial and tangential accelerations; radius mode turns them
// around the emitter while their distance goes from start to end radius.
// Colour, size and spin go from start to end values over each particle's life;
// every "variance" adds a uniform random amount in [-variance, variance]
// drawn from the engine's Random source (so a seed makes a run repeatable).
//
// Position types: FREE particles stay where they were emitted in the world,
// RELATIVE ones where they were emitted in the parent, GROUPED ones move with
// the emitter. Emission runs while active: for `duration` seconds (-1: for
// ever), `emissionRate` particles per second up to `maxParticles` alive.
// stopSystem() ends emission (live particles finish their lives);
// resetSystem() clears them and starts again. The system updates itself every
// frame while it is running in a scene.
//
// A missing or malformed file gives an empty system (nothing is emitted) and
// one log line; a missing texture is reported and draws nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "stage/node.h"
#include "stage/renderer.h"
#include "stage/texture.h"

namespace stage {

struct ParticleSystemConfig {
  bool valid = false;  // false: the file was missing or malformed
  int maxParticles = 0;
  float duration = -1;  // seconds; -1: for ever
  float emissionRate = -1;  // particles a second; -1: maxParticles / life
  float life = 1, lifeVariance = 0;
  float angle = 90, angleVariance = 0;  // degrees, anticlockwise from +x
  Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
  Color4F endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};
  float startSize = 16, startSizeVariance = 0;
  float endSize = -1, endSizeVariance = 0;  // -1: the start size
  float startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;  // degrees, clockwise
  Vec2 sourcePosition, sourcePositionVariance;
  enum class Mode { Gravity, Radius } mode = Mode::Gravity;
  // Gravity mode.
  Vec2 gravity;
  float speed = 0, speedVariance = 0;
  float radialAcceleration = 0, radialAccelerationVariance = 0;
  float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
  // Radius mode.
  float startRadius = 0, startRadiusVariance = 0;
  float endRadius = 0, endRadiusVariance = 0;  // -1: the start radius
  float rotatePerSecond = 0, rotatePerSecondVariance = 0;  // degrees
  BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
  std::string textureFileName;
  std::vector<uint8_t> textureImageData;  // the embedded picture (PNG bytes), if any
  bool yCoordFlipped = false;
  int positionType = 0;  // 0 free, 1 relative, 2 grouped
};

// Particle files larger than this are refused (bytes).
constexpr size_t kMaxParticleFileSize = 4u << 20;
// Upper bounds, whatever a file says, so that a frame's work stays bounded:
// the count of particles of one system (the game's own files use at most a
// few hundred), one particle's size in points (a particle larger than the
// screen shows nothing more), and the screen area one system may cover in a
// frame, in screens of 1024 x 768 points (the rest wait for a later frame).
constexpr int kMaxParticlesPerSystem = 2000;
constexpr float kMaxParticleSize = 1024;
constexpr float kMaxParticleScreensPerFrame = 4;

// Reads a Particle Designer property list; an invalid config (and one log line) when it is malformed.
ParticleSystemConfig parseParticlePlist(std::span<const uint8_t> bytes, std::string_view nameForLog = "particles");

class ParticleSystem : public Node {
 public:
  enum class PositionType { FREE, RELATIVE, GROUPED };
  static constexpr float kDurationInfinity = -1;

  // A system from a property-list file (empty and logged when it does not load).
  static RefPtr<ParticleSystem> create(std::string_view plistFile);
  static RefPtr<ParticleSystem> createWithConfig(const ParticleSystemConfig& config);
  ParticleSystem();
  ~ParticleSystem() override;

  // Emission on from the start: clears live particles.
  void resetSystem();
  // The same as resetSystem(): starts emitting afresh.
  void start() { resetSystem(); }
  // Emission off; live particles finish their lives.
  void stopSystem();
  // Emitting now.
  bool isActive() const { return active_; }
  size_t getParticleCount() const { return particles_.size(); }
  // How many particles the last draw showed (at most the count, fewer when
  // they would cover more than kMaxParticleScreensPerFrame screens).
  size_t getDrawnParticleCount() const { return quads_.size(); }
  // No particle is alive and none will be emitted.
  bool isFinished() const { return !active_ && particles_.empty(); }
  // Removes the system from its parent once it has finished.
  void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }

  void setPositionType(PositionType type) { positionType_ = type; }
  PositionType getPositionType() const { return positionType_; }
  void setDuration(float seconds) { config_.duration = seconds; }
  float getDuration() const { return config_.duration; }
  void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
  float getEmissionRate() const { return emissionRate_; }
  void setTotalParticles(int count);
  int getTotalParticles() const { return config_.maxParticles; }
  void setTexture(const RefPtr<Texture2D>& texture) { texture_ = texture; }
  Texture2D* getTexture() const { return texture_.get(); }
  void setBlendFunc(const BlendFunc& blend) { config_.blend = blend; }
  const BlendFunc& getBlendFunc() const { return config_.blend; }
  void setPosVar(Vec2 variance) { config_.sourcePositionVariance = variance; }
  void setGravity(Vec2 gravity) { config_.gravity = gravity; }
  const ParticleSystemConfig& getConfig() const { return config_; }

  void onEnter() override;
  void onExit() override;
  // Advances emission and every particle by dt seconds.
  void update(float dt) override;
  void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

 private:
  struct Particle {
    Vec2 pos, startPos;
    Color4F color, deltaColor;
    float size, deltaSize;
    float rotation, deltaRotation;
    float timeToLive;
    // Gravity mode.
    Vec2 dir;
    float radialAccel, tangentialAccel;
    // Radius mode.
    float angle, degreesPerSecond, radius, deltaRadius;
  };
  void applyConfig(const ParticleSystemConfig& config);
  void emitOne();
  Vec2 emitterPosition() const;

  ParticleSystemConfig config_;
  RefPtr<Texture2D> texture_;
  std::vector<Particle> particles_;
  std::vector<Quad> quads_;
  PositionType positionType_ = PositionType::FREE;
  float emissionRate_ = 0;
  float emitCounter_ = 0;
  float elapsed_ = 0;
  bool active_ = false;
  bool autoRemove_ = false;
};

}  // namespace stage
