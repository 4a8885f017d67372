/*
 * Plays fixed clips through the shared AudioEngine and runs a looping scale action. The tap,
 * pick-up and panel cues drop their handle, while the praise cue keeps its own in Stop_SFX so that
 * the next praise can cut it off.
 */
#include "SoundCues.h"

#include "stage/actions.h"
#include "stage/audio_engine.h"
#include "stage/random.h"

using namespace stage;

int32_t Stop_SFX = 0;

const char* const kPraiseClips[7] = {
    "Appriciation_awesome.mp3",          "Appriciation_New_Excellent.mp3",
    "Appriciation_New_beautiful.mp3",    "Appriciation_New_owsomegreat_look.mp3",
    "Appriciation_New_perfect.mp3",      "Appriciation_New_Vary_Good.mp3",
    "Appriciation_New_Well_Done.mp3",
};

namespace {
void playOnce(const char* file) { AudioEngine::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f); }
}  // namespace

void TAP_SOUND() { playOnce("button_press.mp3"); }
void BUTTON_TAPSOUND() { playOnce("button_tap_new.mp3"); }
void PICK_SOUND() { playOnce("tool_pick_up.mp3"); }
void PanalCome_SOUND() { playOnce("Panel_Entry.mp3"); }
void PanalOut_SOUND() { playOnce("Tool_Exit.mp3"); }

void Appriciation() {
  auto& audio = AudioEngine::getInstance();
  // Going through uint32_t keeps the stored bits as they are: a 32-bit handle above 2147483647 is
  // negative in Stop_SFX.
  audio.stopEffect(static_cast<EffectHandle>(static_cast<uint32_t>(Stop_SFX)));
  const int k = Random::getInstance().uniformInt(1, 7);
  Stop_SFX = static_cast<int32_t>(audio.playEffect(kPraiseClips[k - 1], false, 1.0f, 0.0f, 1.0f));
}

void Scale_In_Out(Node* node, float x) {
  if (!node) return;
  // Ending on x lets the rounds join without a jump: x = 1 goes to 0.9 and back every 0.4 s.
  node->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, x - 0.1f), ScaleTo::create(0.2f, x))));
}
