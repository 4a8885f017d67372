/*
 * Slides a progress bar in and out, with the back sprite's node name as the only record of its
 * state. Come and Out rename the back before it moves, so a repeated call does nothing and isIn
 * gives the new state while the slide still runs. Until create has run, the other methods do
 * nothing or return false or 0.
 */
#include "Progress_Bar.h"

#include "SoundCues.h"
#include "stage/actions.h"

using namespace stage;

namespace {
const char* const kOut = "OUT";
const char* const kIn = "IN";
}  // namespace

void Progress_Bar::create(Node* parent, int z, const ProgressBarDef& def) {
  def_ = def;
  auto backSprite = Sprite::create(def.back);
  backSprite->setPosition(def.out);
  backSprite->setRotation(def.rotation);
  backSprite->setName(kOut);
  parent->addChild(backSprite, z);
  back = backSprite.get();

  auto timer = ProgressTimer::create(Sprite::create(def.front));
  timer->setType(ProgressTimer::Type::BAR);
  timer->setMidpoint(def.midpoint);
  timer->setBarChangeRate(def.changeRate);
  const Size size = back->getContentSize();
  timer->setPosition({size.width / 2, size.height / 2});
  timer->setPercentage(0);
  back->addChild(timer);
  bar = timer.get();
}

bool Progress_Bar::isIn() const { return back && back->getName() == kIn; }

void Progress_Bar::Come() {
  if (!back || back->getName() != kOut) return;
  if (def_.slideSound) PanalCome_SOUND();
  // Cancels an Out still in progress, whose slide would pull the back away again and whose last
  // step would empty the bar.
  back->stopAllActions();
  back->setName(kIn);
  if (def_.fullWhileOut) bar->setPercentage(0);
  back->runAction(EaseBackOut::create(MoveTo::create(def_.slideSeconds, def_.in)));
}

void Progress_Bar::Out() {
  if (!isIn()) return;
  back->stopAllActions();
  back->setName(kOut);
  auto slide = EaseBackIn::create(MoveTo::create(def_.slideSeconds, def_.out));
  if (def_.fullWhileOut) {
    bar->setPercentage(100);
    back->runAction(Sequence::create(DelayTime::create(def_.outDelay), slide));
    return;
  }
  ProgressTimer* timer = bar;
  // Emptying comes last, so the bar keeps its level while still in view: with the defaults it
  // drops to 0 after 0.2 + 0.35 = 0.55 s.
  back->runAction(Sequence::create(DelayTime::create(def_.outDelay), slide,
                                   CallFunc::create([timer] { timer->setPercentage(0); })));
}

void Progress_Bar::add(float percent) {
  if (bar) bar->setPercentage(bar->getPercentage() + percent);
}

float Progress_Bar::percentage() const { return bar ? bar->getPercentage() : 0; }
