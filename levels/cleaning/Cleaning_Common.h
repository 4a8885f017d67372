// What the two scenes of the cleaning level share: numbered picture names, the
// carry sprite's trip home, and the rubbing-sound cool-down.
#pragma once

#include <cstdio>
#include <string>

#include "Globals.h"
#include "stage/actions.h"
#include "stage/audio_engine.h"
#include "stage/particle_system.h"
#include "stage/sprite.h"

namespace cleaning {

// A design point (1024 x 768 space) in window points.
inline stage::Vec2 design(stage::Vec2 p) { return designPoint(p); }
inline stage::Vec2 design(float x, float y) { return designPoint({x, y}); }

inline std::string numbered(const char* pattern, int a, int b = 0) {
  char name[96];
  std::snprintf(name, sizeof name, pattern, a, b);
  return name;
}

// A sprite of `file` at a design point, at the design scale, added to `parent` at z.
inline stage::Sprite* addSprite(stage::Node* parent, const std::string& file, stage::Vec2 designAt, int z = 0) {
  auto sprite = stage::Sprite::create(file);
  sprite->setPosition(design(designAt));
  sprite->setScale(POSX, POSY);
  parent->addChild(sprite, z);
  return sprite.get();
}

// A stopped particle system of `file` at `at` (points in the parent), grouped with its emitter.
inline stage::ParticleSystem* addParticles(stage::Node* parent, const char* file, stage::Vec2 at, int z = 0) {
  auto system = stage::ParticleSystem::create(file);
  system->setPosition(at);
  system->setPositionType(stage::ParticleSystem::PositionType::GROUPED);
  system->stopSystem();
  parent->addChild(system, z);
  return system.get();
}

// The rubbing sound of a step starts only while `timer` (the background) runs
// no action; the timer then runs a delay of the sound's length. So the sound
// and its particles start at most once every `seconds`, however fast the child
// rubs. True when the sound started.
inline bool Rub_Sound(stage::Node* timer, const char* sound, float seconds, stage::EffectHandle& handle,
                      stage::ParticleSystem* particles = nullptr) {
  if (timer->getNumberOfRunningActions() > 0) return false;
  timer->stopAllActions();
  timer->runAction(stage::DelayTime::create(seconds));
  handle = stage::AudioEngine::getInstance().playEffect(sound);
  if (particles) particles->resetSystem();
  return true;
}

// The carry sprite flies back to where the held thing lives (0.25 s), vanishes,
// and the thing shows again there.
inline void Fly_Home(stage::Sprite* carry, stage::Node* home) {
  carry->runAction(stage::Sequence::create(stage::MoveTo::create(0.25f, home->getPosition()), stage::Hide::create(),
                                           stage::CallFunc::create([home] { home->setVisible(true); })));
}

}  // namespace cleaning
