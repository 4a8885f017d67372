// The hint and reward layer every level scene owns: a pointing hand that slides,
// blinks or taps, two pulsing rings and a bouncing arrow show the child what to
// do next; particle bursts with a sound (and a spoken praise) reward a step.
//
// Positions are window points; scales are absolute; a repeat count of -1 (all
// bits set) repeats practically for ever. Each operation starts one sequence
// and returns at once; only Blink and the hide operations stop an earlier one.
#pragma once

#include "stage/layer.h"
#include "stage/particle_system.h"
#include "stage/scene.h"
#include "stage/sprite.h"

class Hand_Indication : public stage::Layer {
 public:
  // Where every hidden node waits, in window points.
  static constexpr stage::Vec2 kParked{10000, 10000};

  static stage::RefPtr<stage::Scene> createScene();
  static stage::RefPtr<Hand_Indication> create();
  bool init() override;

  void OneWayMove(stage::Vec2 from, stage::Vec2 to, float rotation, float delay, float scale, int repeats);
  void TowWayMove(stage::Vec2 from, stage::Vec2 to, float rotation, float delay, float scale, int repeats);
  void TowMove(stage::Vec2 p1, stage::Vec2 p2, stage::Vec2 p3, float rotation, float delay, float scale, int repeats);
  void Blink(stage::Vec2 pos, float rotation, float delay, float scale, int repeats);
  void TapEffect(stage::Vec2 pos, float delay, float scale, int repeats, float rotation);
  void HideHand();
  void Round1Indi1(stage::Vec2 pos, float delay, int repeats);
  void HideRound1();
  void Round1Indi2(stage::Vec2 pos, float delay, int repeats);
  void HideRound2();
  void Arrow1Indi(stage::Vec2 pos, float delay, int repeats);
  void HideArrow1();

  // true: the big burst with "View_Complete_Sfx.mp3"; false: the small burst
  // with "Sparkle_SFx.mp3" and, 0.2 s later, a spoken praise.
  void Particle(stage::Vec2 pos, float delay, bool big);
  void UnlockParticle(stage::Vec2 pos, float delay, bool flag);
  void Tool_Done(stage::Vec2 pos, float delay, bool flag);
  void Particle_WithOut_SFX(stage::Vec2 pos, float delay, float scale);

  // The scale that fits the sprite into maxWidth x maxHeight (never above 1).
  static float CommonScale(stage::Sprite* sprite, float maxWidth, float maxHeight);

  stage::Sprite* hand = nullptr;
  stage::Sprite* ring1 = nullptr;  // read as a drop target while Round1Indi1 shows it
  stage::Sprite* ring2 = nullptr;
  stage::Sprite* arrow = nullptr;
  stage::ParticleSystem* bigBurst = nullptr;
  stage::ParticleSystem* smallBurst = nullptr;
  stage::ParticleSystem* heartsBurst = nullptr;
  stage::ParticleSystem* cleanBurst = nullptr;

 private:
  // Makes a stopped system at pos in this layer and stores it in `member`.
  void makeBurst(const char* file, stage::Vec2 pos, float scale, stage::ParticleSystem*& member);
  // After delay: restart the system in `member` (as it is then) and play `sound`.
  void restartLater(stage::ParticleSystem* const& member, const char* sound, float delay, bool praise);
};
