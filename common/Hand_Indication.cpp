/*
 * Draws hints over a scene with a hand, two pulsing rings and a hopping arrow, and sets off
 * particle bursts with sound. The four markers are built once, out of the way at kParked, and
 * reused: a motion method queues one Sequence on its marker (wait, jump to the spot, show, repeat,
 * and in most cases hide and park again), and the Hide methods cut that short. Bursts are made on
 * demand in a stopped state and restarted by a delayed action.
 */
#include "Hand_Indication.h"

#include "SoundCues.h"
#include "Vantaro.h"
#include "stage/actions.h"
#include "stage/audio_engine.h"

using namespace stage;

namespace {
// The repeat count of the sequences: -1 (all bits set) repeats practically for ever.
unsigned times(int repeats) { return static_cast<unsigned>(repeats); }

// A fade of zero seconds sets the opacity in one step, in a form that can sit inside a Sequence.
RefPtr<FiniteTimeAction> instantFadeIn() { return FadeTo::create(0, 255); }
RefPtr<FiniteTimeAction> instantFadeOut() { return FadeTo::create(0, 0); }
RefPtr<FiniteTimeAction> park() { return Place::create(Hand_Indication::kParked); }
}  // namespace

RefPtr<Scene> Hand_Indication::createScene() { return Scene::createWithLayer<Hand_Indication>(); }

RefPtr<Hand_Indication> Hand_Indication::create() { return Layer::createAndInit<Hand_Indication>(); }

bool Hand_Indication::init() {
  if (!Layer::init()) return false;
  Vantaro::hideRectangleBanner();

  // The four markers wait parked; only the arrow hides by visibility, the rest by opacity.
  auto marker = [this](const char* file, float scale, Vec2 anchor, bool visible) {
    auto sprite = Sprite::create(file);
    sprite->setScale(scale);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(kParked);
    if (visible) sprite->setOpacity(0);
    else sprite->setVisible(false);
    addChild(sprite, 0);
    // The raw pointer stays good after the local RefPtr is gone, because the layer holds the
    // sprite as its child.
    return sprite.get();
  };
  // The anchor is on the left edge, 87% of the way up the picture, so that point of the hand lands
  // on the position given. The scale of 0 lasts until a motion sets another.
  hand = marker("Hand_Indication.png", 0, {0, 0.87f}, true);
  ring1 = marker("Round_indication.png", 0.7f, Vec2::ANCHOR_MIDDLE, true);
  ring2 = marker("Round_indication.png", 0, Vec2::ANCHOR_MIDDLE, true);
  arrow = marker("arrow.png", 1.0f, {0.5f, 0}, false);
  return true;
}

void Hand_Indication::OneWayMove(Vec2 from, Vec2 to, float rotation, float delay, float scale, int repeats) {
  hand->setRotation(rotation);
  hand->setScale(scale);
  // One pass takes 1.5 s: slide for 1 s, then fade for 0.5 s. The way back to `from` comes after
  // the fade, so the jump isn't seen. With a delay of 0.5 and 3 repeats the hand parks after 5 s;
  // with -1 it practically never gets there.
  hand->runAction(Sequence::create(
      DelayTime::create(delay), Place::create(from),
      Repeat::create(Sequence::create(instantFadeIn(), MoveTo::create(1.0f, to), FadeTo::create(0.5f, 0),
                                      MoveTo::create(0, from)),
                     times(repeats)),
      instantFadeOut(), park()));
}

void Hand_Indication::TowWayMove(Vec2 from, Vec2 to, float rotation, float delay, float scale, int repeats) {
  hand->setRotation(rotation);
  hand->setScale(scale);
  // The hand is shown once, before the repeats, and stays visible both ways. One repeat is a round
  // trip of 2 s that ends at `from`.
  hand->runAction(Sequence::create(
      DelayTime::create(delay), Place::create(from), instantFadeIn(),
      Repeat::create(Sequence::create(MoveTo::create(1.0f, to), MoveTo::create(1.0f, from)), times(repeats)),
      instantFadeOut(), park()));
}

void Hand_Indication::TowMove(Vec2 p1, Vec2 p2, Vec2 p3, float rotation, float delay, float scale, int repeats) {
  hand->setRotation(rotation);
  hand->setScale(scale);
  // As in OneWayMove, but through two legs of 1 s each: a pass takes 2.5 s, and the hand returns
  // to p1 unseen.
  hand->runAction(Sequence::create(
      DelayTime::create(delay), Place::create(p1),
      Repeat::create(Sequence::create(instantFadeIn(), MoveTo::create(1.0f, p2), MoveTo::create(1.0f, p3),
                                      FadeTo::create(0.5f, 0), MoveTo::create(0, p1)),
                     times(repeats)),
      instantFadeOut(), park()));
}

void Hand_Indication::Blink(Vec2 pos, float rotation, float delay, float scale, int repeats) {
  // Ends any motion still running on the hand, which would otherwise go on changing its position
  // and opacity alongside the blinking.
  hand->stopAllActions();
  hand->setRotation(rotation);
  hand->setScale(scale);
  hand->runAction(Sequence::create(
      DelayTime::create(delay), Place::create(pos),
      Repeat::create(Sequence::create(FadeTo::create(0.5f, 255), FadeTo::create(0.5f, 0)), times(repeats)),
      instantFadeOut(), park()));
}

void Hand_Indication::TapEffect(Vec2 pos, float delay, float scale, int repeats, float rotation) {
  // Hidden until the delay is over. The scale isn't set here: the first ScaleTo starts from
  // whatever scale the hand has. With `scale` 1 the taps then swing between 0.9 and 1, 0.6 s each.
  hand->setOpacity(0);
  hand->setRotation(rotation);
  // The hand stays where it taps once the repeats are over.
  hand->runAction(Sequence::create(
      DelayTime::create(delay), Place::create(pos), instantFadeIn(),
      Repeat::create(Sequence::create(ScaleTo::create(0.3f, scale - 0.1f), ScaleTo::create(0.3f, scale)),
                     times(repeats))));
}

void Hand_Indication::HideHand() {
  // Stopping comes first, or a running action could show or move the hand again. Rotation and
  // scale keep their last values.
  hand->stopAllActions();
  hand->setOpacity(0);
  hand->setPosition(kParked);
  hand->setAnchorPoint({0, 0.87f});
}

void Hand_Indication::Round1Indi1(Vec2 pos, float delay, int repeats) {
  // The ring pulses between 0.7 and 0.6, 0.8 s a pulse. It is created at 0.7, so the first half of
  // its first pulse stands still.
  ring1->runAction(Sequence::create(
      DelayTime::create(delay), Place::create(pos), FadeTo::create(0.1f, 255),
      Repeat::create(Sequence::create(ScaleTo::create(0.4f, 0.7f), ScaleTo::create(0.4f, 0.6f)), times(repeats)),
      instantFadeOut(), park()));
}

void Hand_Indication::HideRound1() {
  ring1->stopAllActions();
  ring1->setOpacity(0);
  ring1->setPosition(kParked);
}

void Hand_Indication::Round1Indi2(Vec2 pos, float delay, int repeats) {
  // Drives ring2, which HideRound2 takes away again. That ring is created at scale 0, so its first
  // half pulse grows it from nothing to full size.
  ring2->runAction(Sequence::create(
      DelayTime::create(delay), Place::create(pos), FadeTo::create(0.1f, 255),
      Repeat::create(Sequence::create(ScaleTo::create(0.4f, 1.0f), ScaleTo::create(0.4f, 0.9f)), times(repeats)),
      instantFadeOut(), park()));
}

void Hand_Indication::HideRound2() {
  ring2->stopAllActions();
  ring2->setOpacity(0);
  ring2->setPosition(kParked);
}

void Hand_Indication::Arrow1Indi(Vec2 pos, float delay, int repeats) {
  // A jump over no distance, 10 high, makes the arrow hop in place every 0.4 s. Show and Hide
  // match the way init hides it.
  arrow->runAction(Sequence::create(DelayTime::create(delay), Place::create(pos), Show::create(),
                                    Repeat::create(JumpBy::create(0.4f, {0, 0}, 10, 1), times(repeats)),
                                    Hide::create(), park()));
}

void Hand_Indication::HideArrow1() {
  arrow->stopAllActions();
  arrow->setVisible(false);
  arrow->setPosition(kParked);
}

void Hand_Indication::makeBurst(const char* file, Vec2 pos, float scale, ParticleSystem*& member) {
  auto system = ParticleSystem::create(file);
  system->setScale(scale);
  system->setPosition(pos);
  // Stopped at once, so nothing is emitted until a delayed action calls resetSystem.
  system->stopSystem();
  addChild(system, 0);
  member = system.get();
}

// `member` must be a field of this layer, not a local variable, since the callback refers to it
// after this function has returned. If a second burst of the same kind is made while the first
// still waits, both callbacks restart the second one.
void Hand_Indication::restartLater(ParticleSystem* const& member, const char* sound, float delay, bool praise) {
  // The member is read when the delay is over: a newer burst of the same kind wins.
  auto restart = CallFunc::create([&member, sound] {
    // Particle_WithOut_SFX sets smallBurst to null once its burst is removed. The sound plays even
    // then.
    if (member) member->resetSystem();
    AudioEngine::getInstance().playEffect(sound);
  });
  if (praise) {
    runAction(Sequence::create(DelayTime::create(delay), restart, DelayTime::create(0.2f),
                               CallFunc::create([] { Appriciation(); })));
  } else {
    runAction(Sequence::create(DelayTime::create(delay), restart));
  }
}

void Hand_Indication::Particle(Vec2 pos, float delay, bool big) {
  if (big) {
    makeBurst("New_PhaseCompleteParticle.plist", pos, 1, bigBurst);
    restartLater(bigBurst, "View_Complete_Sfx.mp3", delay, false);
  } else {
    makeBurst("Tool_Complete.plist", pos, 1, smallBurst);
    // Only the small burst asks for praise: Appriciation runs 0.2 s after the restart.
    restartLater(smallBurst, "Sparkle_SFx.mp3", delay, true);
  }
}

void Hand_Indication::UnlockParticle(Vec2 pos, float delay, bool) {
  makeBurst("heartsSuccess.plist", pos, 1, heartsBurst);
  restartLater(heartsBurst, "fix_success.mp3", delay, false);
}

void Hand_Indication::Tool_Done(Vec2 pos, float delay, bool) {
  makeBurst("dogIsClean.plist", pos, 1, cleanBurst);
  restartLater(cleanBurst, "fix_success.mp3", delay, false);
}

void Hand_Indication::Particle_WithOut_SFX(Vec2 pos, float delay, float scale) {
  // A local pointer, copied into the callbacks, ties them to this very burst even if smallBurst
  // moves on to a newer one. restartLater can't be used with it, as that keeps a reference.
  ParticleSystem* system = nullptr;
  makeBurst("Tool_Complete.plist", pos, scale, system);
  smallBurst = system;
  // The sequence runs on the burst itself, so RemoveSelf takes that burst away 1 s after it
  // starts. The sparkle sound plays as in Particle, but no praise follows.
  system->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([system] {
                                       system->resetSystem();
                                       AudioEngine::getInstance().playEffect("Sparkle_SFx.mp3");
                                     }),
                                     DelayTime::create(1.0f), CallFunc::create([this, system] {
                                       // A later small burst must not restart a system that is gone.
                                       if (smallBurst == system) smallBurst = nullptr;
                                     }),
                                     RemoveSelf::create()));
}

float Hand_Indication::CommonScale(Sprite* sprite, float maxWidth, float maxHeight) {
  if (!sprite) return 1;
  const Size s = sprite->getContentSize();
  // The longer side alone decides, and the result is never above 1, so small sprites aren't
  // enlarged. A 400 x 300 sprite with a maxWidth of 200 gives 0.5. A square one goes by its
  // height.
  if (s.width > s.height) return maxWidth < s.width ? maxWidth / s.width : 1;
  return maxHeight < s.height ? maxHeight / s.height : 1;
}
