// What the three scenes of the drive to the shop share: the family car with its
// two wheels, the child's skeleton with its foam bubbles hidden, the door spot
// that serves as the touch area of the car door, and the turning wheels.
#pragma once

#include <string>

#include "Globals.h"
#include "stage/actions.h"
#include "stage/skeleton_animation.h"
#include "stage/sprite.h"

namespace shopping {

inline constexpr const char* kChildSkeleton = "Character_3.json";
inline constexpr const char* kChildAtlas = "Character_3.atlas";
inline constexpr int kBubbleSlots = 7;

inline constexpr const char* kCarAtHome = "SHopView_Car_1.png";
inline constexpr const char* kCarDoorOpen = "SHopView_Car_2.png";
inline constexpr const char* kCarChildClimbing = "SHopView_Car_3.png";
inline constexpr const char* kCarChildInside = "SHopView_Car_4.png";
inline constexpr const char* kWheel = "SHopView_Car_Weel.png";
inline constexpr const char* kCarSound = "fire truck go1.mp3";
inline constexpr const char* kDoorSound = "door_open.mp3";

// Design points; the car's scale is a design scale.
inline constexpr stage::Vec2 kCarParked{329, 192};
inline constexpr stage::Vec2 kCarOffLeft{-500, 192};
inline constexpr stage::Vec2 kCarOffRight{1500, 192};
inline constexpr float kCarScale = 0.45f;
// Where the wheels sit in the car picture (its own points, before the design factors).
inline constexpr stage::Vec2 kRearWheel{275, 174};
inline constexpr stage::Vec2 kFrontWheel{999, 168};
inline constexpr float kWheelTurn = 720;  // degrees per turn period
inline constexpr float kWheelTurnSeconds = 2;
inline constexpr stage::Vec2 kDoorSpot{309, 199};
inline constexpr float kDoorSpotScale = 0.2f;
inline constexpr int kDoorSpotZ = -1;  // behind the background: only its box is used

// The door hint: a blinking hand, tilted, for ever.
inline constexpr float kBlinkRotation = 30;
inline constexpr float kBlinkDelay = 0.5f;
inline constexpr float kBlinkScale = 0.8f;

inline constexpr float kFadeSeconds = 0.5f;

// A design point (1024 x 768 space) in window points.
inline stage::Vec2 design(stage::Vec2 p) { return designPoint(p); }

struct Car {
  stage::Sprite* body = nullptr;
  stage::Sprite* rearWheel = nullptr;
  stage::Sprite* frontWheel = nullptr;
};

// The car picture at a design point with its wheels, added to `parent` at z 0.
inline Car addCar(stage::Node* parent, const char* picture, stage::Vec2 at) {
  auto body = stage::Sprite::create(picture);
  body->setPosition(design(at));
  body->setScale(meanDesignScale() * kCarScale);
  parent->addChild(body, 0);
  Car car{.body = body.get()};
  auto addWheel = [&](stage::Vec2 local) {
    auto wheel = stage::Sprite::create(kWheel);
    wheel->setPosition(local.x * POSX, local.y * POSY);
    body->addChild(wheel, 0);
    return wheel.get();
  };
  car.rearWheel = addWheel(kRearWheel);
  car.frontWheel = addWheel(kFrontWheel);
  return car;
}

// Both wheels turn for ever.
inline void turnWheels(const Car& car) {
  for (stage::Sprite* wheel : {car.rearWheel, car.frontWheel})
    wheel->runAction(stage::RepeatForever::create(stage::RotateBy::create(kWheelTurnSeconds, kWheelTurn)));
}

// The car door's touch area: a small sprite behind the background.
inline stage::Sprite* addDoorSpot(stage::Node* parent, bool visible) {
  auto spot = stage::Sprite::create(kWheel);
  spot->setPosition(design(kDoorSpot));
  spot->setScale(meanDesignScale() * kDoorSpotScale);
  spot->setVisible(visible);
  parent->addChild(spot, kDoorSpotZ);
  return spot.get();
}

// The colour alpha of the slots "Bubble_1".."Bubble_7": 0 hides the foam.
inline void setBubbleAlpha(stage::SkeletonAnimation* child, float alpha) {
  for (int i = 1; i <= kBubbleSlots; ++i)
    if (auto* slot = child->findSlot("Bubble_" + std::to_string(i))) slot->color.a = alpha;
}

// The child (skeleton scale 1) at a window point, foam hidden, playing `animation` looped.
inline stage::RefPtr<stage::SkeletonAnimation> createChild(stage::Vec2 position, float scaleX, float scaleY,
                                                           const char* animation) {
  auto child = stage::SkeletonAnimation::createWithJsonFile(kChildSkeleton, kChildAtlas, 1);
  child->setPosition(position);
  child->setScale(scaleX, scaleY);
  setBubbleAlpha(child.get(), 0);
  child->setAnimation(0, animation, true);
  return child;
}

}  // namespace shopping
