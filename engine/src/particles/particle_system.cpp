/*
 * Emits, moves and draws square textured particles as one ParticleSystemConfig describes.
 * applyConfig settles the emission rate, position and texture; after that each update emits what
 * the elapsed time allows, then ages and moves the particles, and draw turns the living ones into
 * quads. emitOne rolls the random variances once and stores changes per second, so update only has
 * to add them up. active_ gates emission and the running clock alone: particles already in
 * particles_ play out after a stop.
 */
#include "stage/particle_system.h"

#include <algorithm>
#include <cmath>

#include "stage/file_utils.h"
#include "stage/log.h"
#include "stage/random.h"
#include "stage/sprite.h"
#include "stage/texture_cache.h"

namespace stage {

namespace {
// A value written as base + variance * spread() lies within base ± variance: life 2 with variance
// 0.5 gives 1.5 to 2.5 seconds. Each call rolls anew, so colour channels vary independently.
float spread() { return Random::getInstance().uniformReal(-1.0f, 1.0f); }

Color4F clampColour(Color4F c) {
  return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
          std::clamp(c.a, 0.0f, 1.0f)};
}

// The texture a particle file names, else its embedded picture, else nothing (reported).
RefPtr<Texture2D> particleTexture(const ParticleSystemConfig& config) {
  const std::string& name = config.textureFileName;
  auto& cache = TextureCache::getInstance();
  if (!name.empty() && FileUtils::getInstance().isFileExist(name)) {
    auto texture = cache.addImage(name);
    if (!texture->isEmpty()) return texture;
  }
  if (!config.textureImageData.empty()) {
    // Looking under the name first lets systems that share it share one decoded picture. A picture
    // without a name has no key, so it is decoded again for each system.
    if (Texture2D* cached = cache.getTextureForKey(name); cached && !cached->isEmpty()) return RefPtr<Texture2D>(cached);
    auto texture = loadTextureFromBytes(config.textureImageData, name);
    if (!texture->isEmpty()) return name.empty() ? texture : cache.addTexture(name, texture);
  }
  if (name.empty()) return nullptr;
  return cache.addImage(name);
}
}  // namespace

// Failure gives a system that applyConfig never touched rather than null, so callers can use the
// result without a check.
RefPtr<ParticleSystem> ParticleSystem::create(std::string_view plistFile) {
  auto system = makeRef<ParticleSystem>();
  auto bytes = FileUtils::getInstance().getDataFromFile(plistFile, kMaxParticleFileSize);
  if (!bytes) {
    FileUtils::getInstance().reportMissing(plistFile);
    return system;
  }
  const ParticleSystemConfig config = parseParticlePlist(*bytes, plistFile);
  if (!config.valid) {
    FileUtils::getInstance().reportMissing(plistFile);
    return system;
  }
  system->applyConfig(config);
  return system;
}

RefPtr<ParticleSystem> ParticleSystem::createWithConfig(const ParticleSystemConfig& config) {
  auto system = makeRef<ParticleSystem>();
  if (config.valid) system->applyConfig(config);
  return system;
}

ParticleSystem::ParticleSystem() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::applyConfig(const ParticleSystemConfig& config) {
  config_ = config;
  // Repeated here because createWithConfig accepts configs that did not come through the parser.
  config_.maxParticles = std::clamp(config_.maxParticles, 0, kMaxParticlesPerSystem);
  // 100 particles living 2 seconds give 50 per second, which keeps about the full number alive. A
  // life of 0 gives rate 0, which also avoids dividing by zero, and update then emits nothing.
  emissionRate_ = config_.emissionRate >= 0 ? config_.emissionRate
                  : config_.life > 0        ? static_cast<float>(config_.maxParticles) / config_.life
                                            : 0;
  positionType_ = static_cast<PositionType>(config_.positionType);
  // Files give blends for straight alpha; our colours and textures are
  // premultiplied, so a source factor of "source alpha" is already applied.
  if (config_.blend.src == GL_SRC_ALPHA) config_.blend.src = GL_ONE;
  // The designer's source position is where the emitter starts; games move it.
  setPosition(config_.sourcePosition);
  texture_ = particleTexture(config_);
  particles_.reserve(static_cast<size_t>(config_.maxParticles));
  active_ = config_.maxParticles > 0;
}

// Lowering the count drops the surplus particles at once, from the end of the list. emissionRate_
// keeps its value.
void ParticleSystem::setTotalParticles(int count) {
  config_.maxParticles = std::clamp(count, 0, kMaxParticlesPerSystem);
  if (particles_.size() > static_cast<size_t>(config_.maxParticles)) particles_.resize(config_.maxParticles);
}

void ParticleSystem::resetSystem() {
  // Without a valid config there is nothing to emit, so a restart leaves such a system inactive.
  active_ = config_.valid && config_.maxParticles > 0;
  elapsed_ = 0;
  emitCounter_ = 0;
  particles_.clear();
}

// Living particles are kept, unlike in resetSystem, and update goes on moving them until their
// time is up.
void ParticleSystem::stopSystem() {
  active_ = false;
  elapsed_ = config_.duration;
  emitCounter_ = 0;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void ParticleSystem::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

// The reference point stored at birth and compared in draw. FREE measures in world space, so
// moving an ancestor also leaves particles behind; RELATIVE notices only moves within the parent.
// GROUPED particles follow the emitter, so draw needs no reference for them.
Vec2 ParticleSystem::emitterPosition() const {
  switch (positionType_) {
    case PositionType::FREE: return convertToWorldSpace(Vec2::ZERO);
    case PositionType::RELATIVE: return getPosition();
    case PositionType::GROUPED: break;
  }
  return Vec2::ZERO;
}

void ParticleSystem::emitOne() {
  const ParticleSystemConfig& c = config_;
  Particle p{};
  p.timeToLive = std::max(0.0f, c.life + c.lifeVariance * spread());
  p.pos = {c.sourcePositionVariance.x * spread(), c.sourcePositionVariance.y * spread()};
  const Color4F start = clampColour({c.startColor.r + c.startColorVariance.r * spread(),
                                     c.startColor.g + c.startColorVariance.g * spread(),
                                     c.startColor.b + c.startColorVariance.b * spread(),
                                     c.startColor.a + c.startColorVariance.a * spread()});
  const Color4F end = clampColour({c.endColor.r + c.endColorVariance.r * spread(),
                                   c.endColor.g + c.endColorVariance.g * spread(),
                                   c.endColor.b + c.endColorVariance.b * spread(),
                                   c.endColor.a + c.endColorVariance.a * spread()});
  // Only a divisor for the rates below. A particle with no time to live gets 1 here to avoid
  // dividing by zero, and update removes it in the same pass that emitted it.
  const float life = p.timeToLive > 0 ? p.timeToLive : 1;
  p.color = start;
  // Change per second: alpha going from 1 to 0 over 2 seconds gives -0.5.
  p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                  (end.a - start.a) / life};
  p.size = std::clamp(c.startSize + c.startSizeVariance * spread(), 0.0f, kMaxParticleSize);
  const float endSize =
      c.endSize == -1 ? p.size : std::clamp(c.endSize + c.endSizeVariance * spread(), 0.0f, kMaxParticleSize);
  // std::clamp lets NaN through, since every comparison with it is false. This must come before
  // deltaSize, which is computed from p.size.
  if (!std::isfinite(p.size)) p.size = 0;
  p.deltaSize = (endSize - p.size) / life;
  p.rotation = c.startSpin + c.startSpinVariance * spread();
  const float endSpin = c.endSpin + c.endSpinVariance * spread();
  p.deltaRotation = (endSpin - p.rotation) / life;
  p.startPos = emitterPosition();
  const float angle = degreesToRadians(c.angle + c.angleVariance * spread());
  if (c.mode == ParticleSystemConfig::Mode::Gravity) {
    const float speed = c.speed + c.speedVariance * spread();
    // dir is a velocity in points per second, not a unit vector.
    p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.radialAccel = c.radialAcceleration + c.radialAccelerationVariance * spread();
    p.tangentialAccel = c.tangentialAcceleration + c.tangentialAccelerationVariance * spread();
  } else {
    p.radius = c.startRadius + c.startRadiusVariance * spread();
    const float endRadius = c.endRadius == -1 ? p.radius : c.endRadius + c.endRadiusVariance * spread();
    p.deltaRadius = (endRadius - p.radius) / life;
    p.angle = angle;
    // Despite its name, degreesPerSecond holds radians here, because update adds it to p.angle,
    // which is in radians.
    p.degreesPerSecond = degreesToRadians(c.rotatePerSecond + c.rotatePerSecondVariance * spread());
  }
  particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
  // Written this way round so that a NaN step is turned away along with zero and negative ones.
  if (!(dt > 0)) return;
  if (active_ && emissionRate_ > 0) {
    // Seconds per particle.
    const float rate = 1.0f / emissionRate_;
    // Never more than a second's worth at once: a long pause does not flood the screen.
    emitCounter_ = std::min(emitCounter_ + dt, 1.0f + rate);
    // At 50 per second the rate is 0.02, so a step of 0.05 emits two particles and carries 0.01
    // over to the next update. When the list is full the time stays in the counter, up to its cap.
    while (particles_.size() < static_cast<size_t>(config_.maxParticles) && emitCounter_ > rate) {
      emitOne();
      emitCounter_ -= rate;
    }
  }
  if (active_) {
    elapsed_ += dt;
    // The tolerance keeps a duration of a whole number of frames exact despite float sums.
    if (config_.duration != kDurationInfinity && elapsed_ > config_.duration + 1e-4f) stopSystem();
  }
  const bool gravity = config_.mode == ParticleSystemConfig::Mode::Gravity;
  // The index advances only past a survivor: after a removal the slot holds the former last
  // particle, which still needs its own update. Particles emitted just above are aged by this same
  // step too.
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      // Order among particles does not matter: fill the hole with the last one.
      particles_[i] = particles_.back();
      particles_.pop_back();
      continue;
    }
    if (gravity) {
      const float length = p.pos.length();
      // p.pos is an offset from the emission point, so this points away from it. A particle
      // exactly on that point has no direction and gets no radial or tangential push.
      const Vec2 radial = length > 0 ? p.pos / length : Vec2::ZERO;
      // The radial direction turned a quarter counter-clockwise: radial (1, 0) with an
      // acceleration of 10 gives (0, 10).
      const Vec2 tangential{-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel};
      p.dir += (radial * p.radialAccel + tangential + config_.gravity) * dt;
      // Uses the velocity just updated, so the order of these two lines affects the path.
      p.pos += p.dir * dt;
    } else {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      // The position is rebuilt from angle and radius each time, which overwrites the random
      // offset emitOne gave it. Angle 0 with radius 50 lies at (-50, 0).
      p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt, p.color.b + p.deltaColor.b * dt,
               p.color.a + p.deltaColor.a * dt};
    p.size = std::clamp(p.size + p.deltaSize * dt, 0.0f, kMaxParticleSize);
    // Catches a NaN that came in through deltaSize, which the clamp does not stop.
    if (!std::isfinite(p.size)) p.size = 0;
    p.rotation += p.deltaRotation * dt;
    ++i;
  }
  // Kept last because removeFromParent may release the last reference, after which no member may
  // be touched.
  if (autoRemove_ && isFinished() && getParent()) {
    unscheduleUpdate();
    removeFromParent();
  }
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
  if (!renderer || particles_.empty() || !texture_ || texture_->isEmpty()) return;
  // Subtracting the emitter's travel keeps older particles in place: one born at x 100 with the
  // emitter now at 130 is drawn 30 to the left of it.
  const Vec2 current = emitterPosition();
  const float opacity = getDisplayedOpacity() / 255.0f;
  const Color3B tint = getDisplayedColor();
  const float v0 = config_.yCoordFlipped ? 1.0f : 0.0f, v1 = 1.0f - v0;
  quads_.clear();
  quads_.reserve(particles_.size());
  // Screen area drawn so far this frame (points squared, after the transform).
  const float areaScale = std::abs(transform.a * transform.d - transform.b * transform.c);
  // Once the summed area passes this budget, the remaining particles are left out of the frame,
  // though update still moves them. With both axes scaled by 2, areaScale is 4 and a particle of
  // size 10 counts as 400.
  const float budget = kMaxParticleScreensPerFrame * 1024 * 768;
  float covered = 0;
  for (const Particle& p : particles_) {
    covered += p.size * p.size * areaScale;
    if (covered > budget) break;
    // Free and relative particles stay where they were emitted while the emitter moves on.
    const Vec2 centre = positionType_ == PositionType::GROUPED ? p.pos : p.pos - (current - p.startPos);
    const float half = p.size / 2;
    // Negated so that a positive rotation turns clockwise, with y pointing up as the corners below
    // assume.
    const float rad = -degreesToRadians(p.rotation);
    const float cr = std::cos(rad), sr = std::sin(rad);
    auto corner = [&](float x, float y) { return transform.apply({centre.x + x * cr - y * sr, centre.y + x * sr + y * cr}); };
    const Color4F c = clampColour(p.color);
    // Colour is multiplied by alpha here to suit premultiplied blending. White at alpha 0.5 with a
    // tint of 255 gives 127.5, and the added 0.5 rounds it to 128.
    const float a = c.a * opacity;
    const Color4B colour{static_cast<uint8_t>(c.r * tint.r * a + 0.5f), static_cast<uint8_t>(c.g * tint.g * a + 0.5f),
                         static_cast<uint8_t>(c.b * tint.b * a + 0.5f), static_cast<uint8_t>(a * 255 + 0.5f)};
    Quad q;
    q.tl = {corner(-half, half), colour, {0, v0}};
    q.bl = {corner(-half, -half), colour, {0, v1}};
    q.tr = {corner(half, half), colour, {1, v0}};
    q.br = {corner(half, -half), colour, {1, v1}};
    quads_.push_back(q);
  }
  renderer->addQuads(QuadState{texture_.get(), nullptr, config_.blend}, quads_.data(), quads_.size(),
                     getGlobalZOrder());
}

}  // namespace stage
