// Parking and landing points driven by a real car body in a real trigger volume: the bar's
// step-driven fill, leaving and coming back, level 11's kill gate, the after-parking
// cutscenes, completing once per scene, and the landing point's completion and pause.

#include <gtest/gtest.h>

#include <string>

#include "gameplay/PlaneParkPoint.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "tests/gameplay/handler_fixture.h"

namespace gameplay_test {
namespace {

// The bay built below spans z -3 to 3. The car is 4 long, so at kOutside its nose reaches z -18,
// 15 units short of the bay, while at kInside it lies wholly within the volume on all three axes.
const lr::Vec3 kOutside{0, 0, -20};
const lr::Vec3 kInside{0, 0, 0};

// point_ and car_ stay null until build() has run, so a test calls it before driveTo().
class ParkingTest : public HandlerTest {
 protected:
  // A parking bay at the origin and a car tagged "Player" waiting outside it.
  void build(int mode, int level, bool carparking = true) {
    lr::GameObject& bay = make("ParkPoint");
    auto& volume = bay.addComponent<lr::BoxCollider>();
    volume.size = {4, 2, 6};
    volume.isTrigger = true;
    point_ = &bay.addComponent<PlaneParkPoint>();
    point_->carparking = carparking;

    lr::GameObject& car = make("PlayerCar");
    car.setTag("Player");
    car.transform().setPosition(kOutside);
    car.addComponent<lr::BoxCollider>().size = {1.8f, 1, 4};
    car_ = &car.addComponent<lr::Rigidbody>();
    // The scene has no ground, so with gravity on the car would drop out of the bay during the
    // waits of several seconds.
    car_->useGravity = false;
    startScene(mode, level);
  }
  // Clearing the velocity keeps the car where it was put. The tests let time pass after a move, so
  // that physics can report the car entering or leaving the volume.
  void driveTo(lr::Vec3 where) {
    car_->movePosition(where);
    car_->setVelocity({0, 0, 0});
  }
  float bar() const { return h_->ParkBar->fillAmount(); }
  // Seconds of game time inside the bay until the bar is full (or `limit` passes).
  double secondsToFill(double limit) {
    // The result is good to one 0.02 s step. Reaching the limit returns a number too, so callers
    // check bar() afterwards to tell a full bar from a timeout.
    double t = 0;
    while (bar() < 1 && t < limit) {
      advance(0.02);
      t += 0.02;
    }
    return t;
  }

  PlaneParkPoint* point_ = nullptr;
  lr::Rigidbody* car_ = nullptr;
};

// Calling Parked() directly leaves out the car and the clock, so the number of steps is exact. A
// thousand float additions of 0.001 end slightly below 1, which is why it takes one more step to
// fill the bar.
TEST_F(ParkingTest, TheBarStepsByAThousandthAndTheThousandAndFirstStepFillsIt) {
  build(0, 1);
  for (int i = 0; i < 1000; ++i) h_->Parked();
  EXPECT_LT(bar(), 1);
  EXPECT_EQ(completions(), 0);
  h_->Parked();
  EXPECT_EQ(bar(), 1);
  EXPECT_EQ(completions(), 1);
}

TEST_F(ParkingTest, StayingInsideFillsTheBarInAboutSevenAndAHalfSecondsAndCompletesOnce) {
  build(0, 1);
  driveTo(kInside);
  advance(0.4);
  EXPECT_EQ(bar(), 0) << "a repeat's first step comes 0.5 s after it is scheduled";
  EXPECT_TRUE(h_->isInvoking("Parked"));
  // The 0.4 s already spent inside counts too. Without the 0.5 s before the first step, the bounds
  // of 7 and 8 s leave 6.5 to 7.5 s for 1001 steps, or about 7 ms a step.
  const double filled = 0.4 + secondsToFill(20);
  EXPECT_GT(filled, 7.0);
  EXPECT_LT(filled, 8.0);
  EXPECT_EQ(completions(), 1);
  EXPECT_FALSE(h_->once);

  // Staying on, leaving and parking again fill the bar but complete nothing more.
  advance(2);
  driveTo(kOutside);
  advance(0.1);
  EXPECT_EQ(bar(), 0);
  driveTo(kInside);
  // The time is not needed here. The check on the next line shows that the second fill did reach
  // the end, so the unchanged completion count means something.
  secondsToFill(20);
  EXPECT_EQ(bar(), 1);
  advance(1);
  EXPECT_EQ(completions(), 1);
}

TEST_F(ParkingTest, LeavingOneStepBeforeFullEmptiesTheBarAndComingBackStartsFromZero) {
  build(0, 4);
  driveTo(kInside);
  while (bar() < 0.999f - 1e-6f) advance(0.01);
  // A 0.01 s advance can carry more than one step of about 7 ms, so this makes sure the loop
  // stopped short of full before the car leaves.
  ASSERT_LT(bar(), 1);
  driveTo(kOutside);
  advance(0.05);
  EXPECT_EQ(bar(), 0);
  EXPECT_FALSE(h_->isInvoking("Parked"));
  // Three seconds is far longer than the 0.5 s start delay, so a repeat still scheduled after the
  // exit would have moved the bar by now.
  advance(3);
  EXPECT_EQ(bar(), 0) << "no repeat survives leaving";

  driveTo(kInside);
  advance(0.45);
  EXPECT_EQ(bar(), 0) << "back inside, the first new step is 0.5 s away";
  // The car has now been inside for 0.55 s, so the repeat has run for about 0.05 s: some seven
  // steps of a thousandth, which is under the 0.01 checked below.
  advance(0.1);
  EXPECT_GT(bar(), 0);
  EXPECT_LT(bar(), 0.01f);
  EXPECT_EQ(completions(), 0);
}

// Three and five sit on either side of four, so a gate of "at least four" or "at most four" would
// fail one of them.
TEST_F(ParkingTest, LevelElevenFillsOnlyWithExactlyFourKills) {
  struct Case {
    int kills;
    bool fills;
  };
  build(0, 11);
  for (const Case c : {Case{3, false}, Case{5, false}, Case{4, true}}) {
    SCOPED_TRACE(c.kills);
    // The count is set before the car enters, so it is already in place whenever the gate reads
    // it.
    h_->Kills = c.kills;
    driveTo(kInside);
    advance(2);
    EXPECT_EQ(h_->isInvoking("Parked"), c.fills);
    EXPECT_EQ(bar() > 0, c.fills);
    driveTo(kOutside);
    // The car must be out again before the next case, so that each count is tried with a fresh
    // entry and an empty bar.
    advance(0.05);
  }
}

TEST_F(ParkingTest, OtherLevelsIgnoreTheKillCount) {
  build(0, 12);
  // Five kills is a count that level 11 refuses, so a filling bar shows that the gate belongs to
  // that level alone.
  h_->Kills = 5;
  driveTo(kInside);
  advance(2);
  EXPECT_GT(bar(), 0);
}

TEST_F(ParkingTest, ANonPlayerBodyInTheBayFillsNothing) {
  build(0, 1);
  // Only the tag differs from the car that fills the bar, so the tag alone explains the result.
  car_->gameObject().setTag("Untagged");
  driveTo(kInside);
  advance(2);
  EXPECT_EQ(bar(), 0);
  EXPECT_FALSE(h_->isInvoking("Parked"));
}

struct CutsceneCase {
  int mode;
  int level;
  const char* cutscene;  // nullptr: the task completes as the bar fills
};

class AfterParking : public ParkingTest, public ::testing::WithParamInterface<CutsceneCase> {};

TEST_P(AfterParking, SomeModesShowACutsceneAndCompleteFourSecondsLater) {
  const CutsceneCase c = GetParam();
  build(c.mode, c.level);
  // The player index counts from zero while levels count from one, hence level - 1.
  h_->ActivatePlayer(c.level - 1, kOutside, lr::Quat::identity());
  driveTo(kInside);
  secondsToFill(20);
  // This has to stop the test: after a timeout the checks below would describe a bar that never
  // filled.
  ASSERT_EQ(bar(), 1);
  if (!c.cutscene) {
    EXPECT_EQ(completions(), 1);
    EXPECT_TRUE(shown(h_->Controls));
    return;
  }
  EXPECT_EQ(completions(), 0);
  EXPECT_FALSE(shown(h_->Controls));
  lr::GameObject* cutscene = world_.find(c.cutscene);
  ASSERT_NE(cutscene, nullptr);
  EXPECT_TRUE(cutscene->activeSelf());
  // The fill was noticed within 0.02 s of happening, so 3.9 s is still before the four-second mark
  // and the 0.2 s that follows carries the clock past it.
  advance(3.9);
  EXPECT_EQ(completions(), 0);
  advance(0.2);
  EXPECT_EQ(completions(), 1);
  // A further five seconds would reveal a completion that repeats instead of coming once.
  advance(5);
  EXPECT_EQ(completions(), 1);
}

// Modes 2, 4 and 5 have cutscenes at levels 3 and 8. The null rows try those levels in modes 0, 1
// and 3, and level 7 in mode 2, so neither the mode nor the level is enough by itself.
INSTANTIATE_TEST_SUITE_P(ModesAndLevels, AfterParking,
                         ::testing::Values(CutsceneCase{2, 3, "L3_Cutscene"},
                                           CutsceneCase{2, 8, "L8_Cutscene"},
                                           CutsceneCase{4, 3, "Mode5_L3_Cutscene"},
                                           CutsceneCase{4, 8, "Mode5_L8_Cutscene"},
                                           CutsceneCase{5, 3, "Mode6_L3_Cutscene"},
                                           CutsceneCase{5, 8, "Mode6_L8_Cutscene"},
                                           CutsceneCase{0, 3, nullptr}, CutsceneCase{1, 8, nullptr},
                                           CutsceneCase{3, 3, nullptr},
                                           CutsceneCase{2, 7, nullptr}));

TEST_F(ParkingTest, ALandingPointCompletesAtOnceAndPausesThreeSecondsLater) {
  build(1, 5, /*carparking=*/false);
  GameManager::Instance().Objectives = 1;  // the plane level's one open objective
  driveTo(kInside);
  advance(0.02);
  EXPECT_EQ(GameManager::Instance().Objectives, 0);
  EXPECT_FALSE(controller_->checks.empty());
  advance(0.1);
  // The next step inside reports again: the status turns to "Win" as designed.
  EXPECT_EQ(GameManager::Instance().GameStatus, GameManager::kWin);
  // The win does not stop time at once. The pause is a separate delayed step, seen only after the
  // three seconds below.
  EXPECT_EQ(world_.timeScale(), 1);
  advance(3);
  EXPECT_EQ(world_.timeScale(), 0);
  EXPECT_EQ(bar(), 0) << "a landing point fills no parking bar";
}

}  // namespace
}  // namespace gameplay_test
