// HostStandIns: the simulated host's parts drawn over the game, so that a
// person trying the game on the desktop sees where the real host would put its
// icon ad, interstitial, rectangle banner and rating prompt.
//
// A node for the director's overlay (Director::setOverlayNode): each time it
// is drawn it asks the host what is on screen (SimulatedHost::showing) and
// shows the stand-in pictures ("host/..." in the asset manifest) to match. It
// listens to touches at a fixed priority before every node and claims every
// touch that lands on a stand-in, as the host's own views would: while the
// interstitial or the rating prompt is up, a tap anywhere closes it and reaches
// nothing under it; a tap on the icon ad or the rectangle banner is theirs too.
// Touches elsewhere reach the game as they would without the stand-ins.
//
// Off unless asked for (`standins=yes`): they are for reviewing where the
// host's parts go and for store screenshots, not for players.
//
// It does not: run actions or timers, change any answer of the host, or draw
// anything for the top banner (its height is the game's own concern).
#pragma once

#include "simulated_host.h"
#include "stage/node.h"
#include "stage/ref.h"

namespace stage {
class EventListenerTouchOneByOne;
class Sprite;
}  // namespace stage

namespace host {

class HostStandIns final : public stage::Node {
 public:
  // Draws what `host` shows; the host outlives the node (both go with the game).
  static stage::RefPtr<HostStandIns> create(SimulatedHost* host);
  ~HostStandIns() override;

  void visit(stage::Renderer* renderer, const stage::AffineTransform& parentTransform, uint32_t parentFlags) override;

 private:
  explicit HostStandIns(SimulatedHost* host) : host_(host) {}
  // The pictures load on first draw, after the game has chosen its picture set.
  void build();
  void follow(const HostShowing& on);
  // Whether a touch beginning at this design point is the stand-ins' (closing
  // the interstitial or the rating prompt when one is up).
  bool claims(stage::Vec2 location);

  SimulatedHost* host_;
  bool built_ = false;
  stage::Sprite* iconAd_ = nullptr;
  stage::Sprite* rectangleBanner_ = nullptr;
  stage::Sprite* ratingPrompt_ = nullptr;
  stage::Sprite* interstitial_ = nullptr;
  stage::RefPtr<stage::EventListenerTouchOneByOne> listener_;
};

}  // namespace host
