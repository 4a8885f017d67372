// The cleaning level on the whole game, headless: the room and the van opened
// the way the game opens them, and a finger that presses, drags and rubs at
// design points. Time goes in exact 1/60 s frames.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cleaning/Inner_Cleaning_Room.h"
#include "cleaning/Outer_Cleaning_Room.h"
#include "game_harness.h"
#include "stage/director.h"
#include "stage/event_dispatcher.h"
#include "stage/file_utils.h"

namespace stage::testing {

class CleaningTest : public GameTest {
 protected:
  static constexpr double kFrame = HeadlessRunner::kFrameSeconds;

  void SetUp() override {
    GameTest::SetUp();
    launch();
    isSelectedLevel = 9;
  }

  // The room, as the level grid opens it; `settled`: once the dustbin stands and input is open.
  Inner_Cleaning_Room* openRoom(bool settled = true) {
    openLevel(9);
    auto* room = screen<Inner_Cleaning_Room>();
    if (room && settled) seconds(2.1);
    return room;
  }

  // The van, as the room's fade leaves it; `settled`: once the sponge is in and input is open.
  Outer_Cleaning_Room* openVan(bool settled = true) {
    Director::getInstance()->replaceScene(Outer_Cleaning_Room::createScene());
    frames(1);
    auto* van = screen<Outer_Cleaning_Room>();
    if (van && settled) seconds(1.8);
    return van;
  }


  void down(Vec2 p) { runner().touchDown(p); frames(1); }
  void move(Vec2 p) { runner().touchMove(p); frames(1); }
  void up(Vec2 p) { runner().touchUp(p); frames(1); }

  // Drags object k of the step's container into it and lets go.
  void dropIn(Inner_Cleaning_Room* room, Drop_Container& c, int k) {
    const Vec2 from = onScreen(c.object(k));
    down(from);
    move(from + Vec2(5, 0));
    move(onScreen(c.front));
    up(onScreen(c.front));
  }
  // Fills the container of the room's step and waits until the next step can be played.
  void fillContainer(Inner_Cleaning_Room* room, Drop_Container& c) {
    for (int k = 1; k <= Inner_Cleaning_Room::kObjects; ++k) dropIn(room, c, k);
    seconds(2.3);
  }

  // Puts the room where the game is when step `step` (2..6) begins: what
  // earlier steps clean is clean, and the step's tool has come in through the
  // game's own Tool_Entry_Exit, with input open again.
  void startRoomStep(Inner_Cleaning_Room* room, int step) {
    for (Drop_Container* c : {&room->dustbin, &room->toyBox, &room->suitcase}) {
      for (Sprite* o : c->objects) o->setTag(0);
      c->placed = Inner_Cleaning_Room::kObjects;
    }
    if (step > Inner_Cleaning_Room::kStepWebDuster)
      for (Sprite* s : room->cobwebs) s->setOpacity(0);
    if (step > Inner_Cleaning_Room::kStepMop)
      for (Sprite* s : room->puddles) s->setOpacity(0);
    if (step > Inner_Cleaning_Room::kStepVacuum) room->machineDirt->setScale(0);
    if (step > Inner_Cleaning_Room::kStepSpray)
      for (Sprite* s : room->spots) s->setOpacity(255);
    room->carry->setTag(step);
    room->Tool_Entry_Exit(step);
    seconds(1.8);
  }

  // Presses the room's current tool (where its arrow points).
  void takeRoomTool(Inner_Cleaning_Room* room) { down(onScreen(room->tool(room->step() - 1)) + Vec2(25, 25)); }

  // The van's wash tool `k` (1..4), pressed on the part of it that shows.
  void takeVanTool(Outer_Cleaning_Room* van, int k) {
    const Rect box = van->tool(k)->getBoundingBox();
    down({std::min(box.getMidX(), 1000.0f), box.getMidY()});
  }
  // Foams every bubble with the held sponge, one move per bubble.
  void foamAll(Outer_Cleaning_Room* van) {
    takeVanTool(van, 1);
    const Vec2 grip = van->carry->getPosition() - Vec2(van->carry->getBoundingBox().getMidX(),
                                                       van->carry->getBoundingBox().getMidY());
    for (Sprite* b : van->bubbles) move(onScreen(b) + grip);
    up({500, 300});
  }
  // Rinses every bubble with the held shower.
  void rinseAll(Outer_Cleaning_Room* van) {
    seconds(2);
    takeVanTool(van, 2);
    for (Sprite* b : van->bubbles) move(showerAimAt(van, onScreen(b)));
    up({500, 300});
  }
  void dryAll(Outer_Cleaning_Room* van) {
    seconds(2);
    takeVanTool(van, 3);
    for (Sprite* d : van->drips) {
      const Rect cloth = van->towelBox();
      move(onScreen(d) + (van->carry->getPosition() - Vec2(cloth.getMidX(), cloth.getMidY())) + Vec2(0, -5));
    }
    up({500, 300});
  }
  // Polishes the three scratches, the finger lifted as the last one goes.
  void polishScratches(Outer_Cleaning_Room* van) {
    seconds(2);
    takeVanTool(van, 4);
    const Vec2 grip = van->carry->getPosition() - Vec2(van->carry->getBoundingBox().getMidX(),
                                                       van->carry->getBoundingBox().getMidY());
    for (Sprite* s : van->scratches)
      for (int i = 0; i < 85; ++i) move(onScreen(s) + grip);
    up({500, 300});
  }
  // Polishes the three scratches and waits until the group panel stands.
  void polishAll(Outer_Cleaning_Room* van) {
    polishScratches(van);
    seconds(1.8);
  }
  // The whole wash: afterwards the group panel stands and input is open.
  void washAll(Outer_Cleaning_Room* van) {
    foamAll(van);
    rinseAll(van);
    dryAll(van);
    polishAll(van);
  }
  // Opens group g from the group panel and waits until its items stand.
  void openGroup(Outer_Cleaning_Room* van, int g) {
    tapOn(van->groupButton(g));
    seconds(1.1);
  }

  // Where the finger holds the shower for its jet to hit `target` (the shower stops at 800 points all the same).
  Vec2 showerAimAt(Outer_Cleaning_Room* van, Vec2 target) {
    const Rect jet = van->jetBox();
    const Vec2 toJet = Vec2(jet.getMidX(), jet.getMidY()) - van->carry->getPosition();
    return target - toJet - Vec2(Outer_Cleaning_Room::kShowerGrip, 0);
  }


};

}  // namespace stage::testing
