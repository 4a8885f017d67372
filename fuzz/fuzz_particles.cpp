// Particle property lists from arbitrary bytes: parsing never crashes, and a
// system made from whatever parsed runs half a second of frames and one long
// frame without a fault, a hang or more particles than its cap. (Particles
// born, moved and dying, and an emitter running out, all happen within those;
// more frames only repeat them at a high cost.)
//
// The system runs with at most kMaxSimulated particles: emitting and moving
// each one is nearly all of the time, and a full system of 64 takes every
// path a full system of 2,000 does. The parsed count is checked as parsed.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "stage/log.h"
#include "stage/particle_system.h"

namespace {
constexpr int kMaxSimulated = 64;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stage::setLogToStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  stage::ParticleSystemConfig config = stage::parseParticlePlist(std::span<const uint8_t>(data, size), "fuzz.plist");
  if (!config.valid) return 0;
  if (config.maxParticles < 0 || config.maxParticles > stage::kMaxParticlesPerSystem) std::abort();
  config.maxParticles = std::min(config.maxParticles, kMaxSimulated);
  auto system = stage::ParticleSystem::createWithConfig(config);
  // Half a second at 60 frames a second, then one long frame (a resume after a pause).
  for (int frame = 0; frame < 30; ++frame) system->update(1.0f / 60);
  system->update(5.0f);
  if (system->getParticleCount() > static_cast<size_t>(config.maxParticles)) std::abort();
  system->stopSystem();
  system->update(1.0f / 60);
  system->resetSystem();
  system->update(1.0f / 60);
  return 0;
}
