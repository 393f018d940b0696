// Combat with the real templates: enemy guns tracking and firing at a player body that moves
// through their range trigger, projectiles that fly and hit real colliders, taps that reach
// the game through the pointer router and a camera ray, enemies' health and kills, and the
// two triggers that act on enemy AI cars.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "gameplay/GunShootAI.h"
#include "gameplay/HealthManager.h"
#include "gameplay/LookAt.h"
#include "gameplay/ProjectileScript.h"
#include "gameplay/StopChase.h"
#include "gameplay/TouchShoot.h"
#include "platform/kits/ai_driver.h"
#include "platform/kits/minimap.h"
#include "platform/kits/particles.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/pointer_router.h"
#include "tests/gameplay/level_fixture.h"

namespace gameplay_test {
namespace {

// Not the default size: taps must carry the screen they were made on to the camera ray.
constexpr lr::Vec2 kScreen{1600, 900};

class CombatTest : public LevelTest {
 protected:
  // The box is 1 high and centred at y = -0.5, so its top face lies at y = 0 and heights in the
  // tests are heights above ground.
  CombatTest() { box("Ground", {0, -0.5f, 0}, {400, 1, 400}); }

  // The player's vehicle as enemy guns see it: a kinematic body tagged "Player".
  lr::GameObject& playerAt(lr::Vec3 at) {
    // Kinematic, so neither gravity nor a hit moves it: it stays exactly where a test puts it, and
    // setPosition is the only thing that moves it between range and out of range.
    lr::Rigidbody& rb = body("PlayerCar", at, {1.8f, 1.2f, 4});
    rb.setKinematic(true);
    rb.gameObject().setTag("Player");
    return rb.gameObject();
  }
  GunShootAI& gunOf(lr::GameObject& enemyGun) {
    // The component sits on the template's "Range" child, not on its root. Neither lookup is
    // checked, so a template without that child crashes the test instead of failing it.
    return *enemyGun.find("Range")->getComponent<GunShootAI>();
  }
  // Angle in degrees between where the gun points and the line to the target.
  static float aimError(const GunShootAI& gun, const lr::GameObject& target) {
    // Measured from the turning part, GunObj, whose position and forward direction can differ from
    // those of the range object holding the component.
    const lr::Transform& t = gun.GunObj->transform();
    return lr::angle(t.forward(), target.transform().position() - t.position());
  }
};

// ---- enemy guns ----

TEST_F(CombatTest, AGunFiresWhileThePlayerIsInRangeAndStopsTheFrameAfterItLeaves) {
  // The player goes from 80 units away to 25, then sideways, then back to 80, so one gun is seen
  // idle, firing, tracking and stopped.
  lr::GameObject* enemy = instantiate("EnemyGun", {0, 0, 0});
  ASSERT_NE(enemy, nullptr);
  GunShootAI& gun = gunOf(*enemy);
  lr::GameObject& player = playerAt({0, 0.6f, 80});
  advance(1);
  EXPECT_EQ(gun.shots(), 0) << "out of range";

  player.transform().setPosition({0, 0.6f, 25});
  // Setting the position does not itself raise the trigger event; a few physics steps have to run
  // before the gun learns that the player is inside.
  advance(0.05);
  EXPECT_EQ(gun.shots(), 1) << "the first shot leaves as the player enters";
  EXPECT_EQ(gun.Enemy.get(), &player);
  advance(1.5);
  // An exact count after 1.55 s in range catches a missing second shot as well as a routine that
  // fires too fast or was started twice.
  EXPECT_EQ(gun.shots(), 2) << "then one every shootTime";
  EXPECT_EQ(sounds_.startsOf("audio/shot.wav"), 2) << "each with its sound";

  // Tracks the target every frame as it moves inside the range.
  player.transform().setPosition({20, 0.6f, 10});
  // From straight ahead to (20, 10) the bearing swings by about 63 degrees, so a gun that kept its
  // old direction would miss the half-degree limit by far. The distance is about 22 units, less
  // than the 25 already known to be in range.
  advance(0.05);
  EXPECT_LT(aimError(gun, player), 0.5f);

  // Read only now, since the tracking steps above may have added a shot.
  const int fired = gun.shots();
  player.transform().setPosition({0, 0.6f, 80});
  advance(0.05);
  // The player object still exists here, so a dead reference means that the gun itself let go of
  // its target.
  EXPECT_FALSE(gun.Enemy.alive());
  advance(5);
  EXPECT_EQ(gun.shots(), fired) << "the waiting shot was cancelled";
}

// Here the target vanishes inside the range instead of moving out of it. The five seconds after
// that span several firing intervals, so a routine still running would show up in the count.
TEST_F(CombatTest, AGunStopsWhenItsTargetIsDestroyed) {
  lr::GameObject* enemy = instantiate("EnemyGun", {0, 0, 0});
  GunShootAI& gun = gunOf(*enemy);
  lr::GameObject& player = playerAt({0, 0.6f, 20});
  advance(0.5);
  ASSERT_EQ(gun.shots(), 1);
  // The reference must not be used past this point, as its object goes away.
  world_.destroy(player);
  advance(5);
  EXPECT_EQ(gun.shots(), 1);
}

// The tag is on the two child colliders and not on the truck that carries the body. Shooting is
// started per collider, so a vehicle with two tagged parts draws double fire: 2 shots at once and
// 4 after one interval.
TEST_F(CombatTest, EachPlayerColliderThatEntersStartsItsOwnShooting) {
  lr::GameObject* enemy = instantiate("EnemyGun", {0, 0, 0});
  GunShootAI& gun = gunOf(*enemy);
  lr::GameObject& truck = make("Truck");
  truck.transform().setPosition({0, 1, 20});
  truck.addComponent<lr::Rigidbody>().setKinematic(true);
  for (const char* part : {"Cab", "Trailer"}) {
    lr::GameObject& p = make(part, &truck);
    p.setTag("Player");
    p.addComponent<lr::BoxCollider>().size = {2, 2, 2};
  }
  // Moves the trailer to z = 17 while the cab stays at 20. With boxes 2 long they span 16 to 18
  // and 19 to 21, two separate colliders that are both well inside the range.
  truck.find("Trailer")->transform().setLocalPosition({0, 0, -3});
  advance(0.05);
  EXPECT_EQ(gun.shots(), 2);
  advance(1.5);
  EXPECT_EQ(gun.shots(), 4) << "two routines, each on its own interval";
}

TEST_F(CombatTest, EveryEnemyProjectileThatHitsThePlayerTakesOnePointOfHealth) {
  // Has to come before the gun fires, because the hits are read back through h_, which holds the
  // player's health and its images.
  startScene(0, 2);
  lr::GameObject* enemy = instantiate("EnemyGun", {0, 0, 0});
  GunShootAI& gun = gunOf(*enemy);
  playerAt({0, 0.6f, 12});
  advance(10);
  const int fired = gun.shots();
  ASSERT_GE(fired, 6);
  // Shots still in flight when time stopped have not landed yet.
  const int landed = static_cast<int>(100 - h_->PlayerHealth);
  // At most one shot can be in the air: 12 units at 25 units a second take about half a second,
  // less than the time between two shots.
  EXPECT_GE(landed, fired - 1);
  EXPECT_LE(landed, fired);
  // The bar shows a fraction of 100: six hits leave 94 health and a fill of 0.94.
  EXPECT_FLOAT_EQ(h_->PlayerHealthImage->fillAmount(), h_->PlayerHealth / 100);
  EXPECT_TRUE(h_->GetHitImage->activeSelf()) << "the hit flash";
  EXPECT_LE(countNamed("Projectile"), 1) << "each projectile went on its hit";
}

// ---- tap to shoot ----

class TapTest : public CombatTest {
 protected:
  // Builds the scene in the order the shooting needs: level first, then the tagged camera, then
  // both guns, and last the TouchShoot that refers to them. The closing advance runs its start, so
  // the camera and all fields must be in place by then.
  TapTest() {
    startScene(0, 2);
    lr::GameObject& camera = make("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition({0, 3, -10});
    camera_ = &camera.addComponent<lr::Camera>();
    // Looks slightly down, 2.5 units over a distance of 30, so targets standing on the ground
    // around z = 20 are near the middle of the view.
    camera.transform().lookAt({0, 0.5f, 20});

    // Both vehicle sets carry a gun; the second set's vehicle is hidden, as on most levels.
    gun1_ = &makeGun("Gun1", {-1, 1.6f, -4}, true);
    gun2_ = &makeGun("Gun2", {1, 1.6f, -4}, false);
    lr::GameObject& holder = make("TouchShoot");
    shoot_ = &holder.addComponent<TouchShoot>();
    shoot_->look = gun1_;
    shoot_->Mode2look = gun2_;
    shoot_->Point = gun1_->gameObject().find("Muzzle");
    shoot_->Mode2Point = gun2_->gameObject().find("Muzzle");
    shoot_->Bullet = "Projectile";
    auto& sound = holder.addComponent<lr::AudioSource>();
    // Otherwise the source could start by itself, and the tests count sound starts as shots.
    sound.PlayOnAwake = false;
    shoot_->source = &sound;
    shoot_->Clip = "audio/shot.wav";
    advance(0.02);  // start: finds the camera
  }

  // Hides the vehicle and not the gun, so a hidden gun is inactive only through its parent. The
  // muzzle sits 1 unit in front of the gun and turns with it.
  LookAt& makeGun(const std::string& name, lr::Vec3 at, bool shown) {
    lr::GameObject& vehicle = make(name + "Vehicle");
    lr::GameObject& gun = make(name, &vehicle);
    gun.transform().setPosition(at);
    make("Muzzle", &gun).transform().setLocalPosition({0, 0, 1});
    vehicle.setActive(shown);
    return gun.addComponent<LookAt>();
  }
  // Projects a point half a unit above the object's origin and drops the third component, leaving
  // the pixel at which a tap's camera ray passes through that point.
  lr::Vec2 screenPointOf(const lr::GameObject& o) const {
    const lr::Vec3 p =
        camera_->worldToScreenPoint(o.transform().position() + lr::Vec3{0, 0.5f, 0}, kScreen);
    return {p.x, p.y};
  }
  // A tap through the one pointer path: press, a frame, release.
  void tap(lr::Vec2 at, int pointer = 1) {
    lr::PointerRouter& router = lr::PointerRouter::get(world_);
    router.press({pointer, at, kScreen});
    // Press and release fall in different frames, so the game sees a held pointer for one frame.
    // One tap therefore costs 0.02 s of game time.
    world_.tick(0.01);
    router.release({pointer, at, kScreen});
    world_.tick(0.01);
  }

  // The world owns what these point to; they stay valid because no test destroys the camera, the
  // guns or the shooter.
  lr::Camera* camera_ = nullptr;
  LookAt* gun1_ = nullptr;
  LookAt* gun2_ = nullptr;
  TouchShoot* shoot_ = nullptr;
};

TEST_F(TapTest, ATapOnAnEnemyFiresFromBothMuzzlesAndTurnsBothGuns) {
  lr::GameObject* car = instantiate("EnemyCar", {4, 0.5f, 20});
  ASSERT_NE(car, nullptr);
  // Lets the new car's colliders enter the physics world before a ray is cast at it.
  advance(0.05);
  // Taken before the tap, as the turning is judged by comparing with these. The car is to the
  // right of both guns, 5 units from the first and 3 from the second, so each has to turn.
  const lr::Quat before1 = gun1_->transform().rotation();
  const lr::Quat before2 = gun2_->transform().rotation();
  tap(screenPointOf(*car));
  EXPECT_EQ(shoot_->shots(), 1);
  // Both can still be counted because a projectile covers at most half a unit in the 0.02 s of the
  // tap, far short of the car.
  EXPECT_EQ(countNamed("Projectile"), 2) << "one from each muzzle, the hidden gun's too";
  EXPECT_EQ(sounds_.startsOf("audio/shot.wav"), 1) << "one shot sound for the pair";
  EXPECT_GT(lr::angle(before1, gun1_->transform().rotation()), 1.0f);
  EXPECT_GT(lr::angle(before2, gun2_->transform().rotation()), 1.0f);
  // One step at 38 x 0.01 s: part of the way, not all of it.
  const lr::Vec3 toCar = car->transform().position() - gun1_->transform().position();
  // The gun starts about 12 degrees off: 5 units across and 1.1 down over 24 ahead. Closing 0.38
  // of that leaves some 7 degrees, between the two limits below.
  const float left = lr::angle(gun1_->transform().forward(), toCar);
  EXPECT_GT(left, 0.5f);
  EXPECT_LT(left, lr::angle(before1 * lr::Vec3::forward(), toCar));
}

TEST_F(TapTest, TapsOnAnythingButAnEnemyFireNothing) {
  lr::GameObject& crate = box("Crate", {0, 0.5f, 15}, {1, 1, 1});
  lr::GameObject* car = instantiate("EnemyCar", {4, 0.5f, 20});
  // An interface button over the car takes its press before the game sees it.
  lr::GameObject& canvas = make("Canvas");
  canvas.addComponent<lr::Canvas>();
  lr::GameObject& button = make("Pause", &canvas);
  auto& rect = button.addComponent<lr::RectTransform>();
  // With anchors and pivot all in one corner, AnchoredPosition is simply the distance of the
  // button's corner from the canvas corner.
  rect.AnchorMin = rect.AnchorMax = rect.Pivot = {0, 0};
  const lr::Vec2 carPoint = screenPointOf(*car);
  const float scale = canvas.getComponent<lr::Canvas>()->scaleFactor(kScreen);
  // Makes a 40 pixel square centred on the car's screen point, hence the 20 taken off. Dividing by
  // the scale turns pixels into canvas units: at a scale of 2, 40 pixels are 20 units.
  rect.AnchoredPosition = (carPoint - lr::Vec2{20, 20}) * (1 / scale);
  rect.SizeDelta = lr::Vec2{40, 40} * (1 / scale);
  button.addComponent<lr::Image>();
  button.addComponent<lr::Button>();
  advance(0.05);

  tap(screenPointOf(crate));
  tap({5, 700});  // the sky
  tap(carPoint);  // on the button
  // Checked once after all three taps, so a failure tells that one of them fired but not which.
  EXPECT_EQ(shoot_->shots(), 0);
  EXPECT_EQ(countNamed("Projectile"), 0);
  EXPECT_EQ(sounds_.startsOf("audio/shot.wav"), 0);
}

TEST_F(TapTest, TheMouseAimsWithACrosshairWhileShootingIsOn) {
  lr::GameObject& canvas = make("Canvas");
  canvas.addComponent<lr::Canvas>();
  lr::GameObject& mark = make("Crosshair", &canvas);
  auto& rect = mark.addComponent<lr::RectTransform>();
  mark.addComponent<lr::Image>();
  // The shooter was enabled in the constructor without a crosshair. Switching it off, assigning
  // the mark and switching it on again makes the enabling step see the mark and show it.
  shoot_->gameObject().setActive(false);
  shoot_->Crosshair = &rect;
  shoot_->gameObject().setActive(true);
  EXPECT_TRUE(mark.activeSelf());
  EXPECT_FALSE(mark.getComponent<lr::Image>()->RaycastTarget) << "it never takes the click";
  // Pointer 0 moves without any press, and to a point far from the screen's middle at (800, 450),
  // so a mark that never follows fails the check.
  lr::PointerRouter::get(world_).move({0, {300, 200}, kScreen});
  advance(0.02);
  const lr::ScreenRect r = lr::screenRect(mark, kScreen);
  EXPECT_NEAR(r.center().x, 300, 1);
  EXPECT_NEAR(r.center().y, 200, 1);
  shoot_->gameObject().setActive(false);
  EXPECT_FALSE(mark.activeSelf());
}

// ---- projectiles ----

TEST_F(CombatTest, AProjectileTouchingTwoEnemiesAtOnceActsOnlyOnce) {
  // The two stand 0.6 units apart, close enough for one projectile between them to overlap both in
  // the same physics step.
  lr::GameObject* a = instantiate("EnemyPerson", {-0.3f, 0, 10});
  lr::GameObject* b = instantiate("EnemyPerson", {0.3f, 0, 10});
  advance(0.05);
  lr::GameObject* shot = instantiate("Projectile", {0, 1, 10});  // inside both at once
  ASSERT_NE(shot, nullptr);
  lr::Ref<lr::GameObject> ref = shot;
  advance(0.05);
  // Two fresh enemies have 200 health together. One hit of 50 leaves 150, so a loss of 100 would
  // mean that the projectile had acted on both.
  const float lost =
      200 - a->getComponent<HealthManager>()->Health - b->getComponent<HealthManager>()->Health;
  EXPECT_FLOAT_EQ(lost, 50) << "one hit";
  EXPECT_FALSE(ref.alive());
  EXPECT_EQ(countNamed("ImpactEffect"), 1);
  EXPECT_EQ(countNamed("BloodEffect"), 1);
}

// The pair starts 0.2 units apart, like shots from neighbouring muzzles. They must pass through
// the launch without setting each other off, which would destroy them and leave an impact effect.
TEST_F(CombatTest, TwoShotsLeavingSideBySideFlyOn) {
  lr::GameObject* left = instantiate("Projectile", {-0.1f, 1, 0});
  lr::GameObject* right = instantiate("Projectile", {0.1f, 1, 0});
  lr::Ref<lr::GameObject> l = left, r = right;
  advance(0.3);
  ASSERT_TRUE(l.alive());
  ASSERT_TRUE(r.alive());
  // At 25 units a second, 0.3 s of undisturbed flight ends at z = 7.5.
  EXPECT_NEAR(left->transform().position().z, 25 * 0.3f, 0.1f);
  EXPECT_EQ(countNamed("ImpactEffect"), 0);
}

TEST_F(CombatTest, AHitDestroysADestructibleAndLetsItsEffectsFadeOnTheirTimers) {
  lr::GameObject* crate = instantiate("Destructible", {0, 0, 6});
  lr::Ref<lr::GameObject> crateRef = crate;
  lr::GameObject* shot = instantiate("Projectile", {0, 0.5f, 0});
  // One short step lets the projectile start and create its flying effect, while it is still far
  // from the crate at z = 6.
  advance(0.02);
  lr::Ref<lr::GameObject> flying = shot->getComponent<ProjectileScript>()->flyingEffect();
  ASSERT_TRUE(flying.alive());
  // Both children are looked up before the hit, because afterwards they have no parent and can no
  // longer be found through the flying effect.
  lr::Ref<lr::GameObject> trail = flying->find("TrailEffect");
  lr::Ref<lr::GameObject> builtInTrail = flying->find("Trail");
  ASSERT_TRUE(trail.alive());
  ASSERT_TRUE(builtInTrail.alive());
  EXPECT_EQ(countNamed("MuzzleFlash"), 1);

  double hitAt = -1;
  // Ticks singly so that the hit time is known to within 0.01 s, finer than the 0.05 s margins
  // used for the lifetimes below. The limit of 2 s ends the loop if nothing is hit.
  for (int i = 0; i < 200 && hitAt < 0; ++i) {
    world_.tick(0.01);
    if (!crateRef.alive()) hitAt = world_.time().time;
  }
  ASSERT_GT(hitAt, 0) << "the crate was hit and destroyed";
  EXPECT_EQ(countNamed("Projectile"), 0);
  EXPECT_EQ(flying->parent(), nullptr) << "let go at the hit";
  EXPECT_EQ(trail->parent(), nullptr);
  EXPECT_EQ(builtInTrail->parent(), nullptr);
  struct Life {
    const char* what;
    lr::Ref<lr::GameObject> object;
    double seconds;  // after the hit
  };
  lr::Ref<lr::GameObject> impact = world_.find("ImpactEffect");
  ASSERT_TRUE(impact.alive());
  const Life lives[] = {{"particle Trail child", builtInTrail, 2},
                        {"trail", trail, 3},
                        {"flying effect", flying, 3},
                        {"impact", impact, 5}};
  for (double at : {1.95, 2.05, 2.95, 3.05, 4.95, 5.05}) {
    // Advances to a moment counted from the hit, not by a fixed step. With a hit at 0.3 s and the
    // clock at 2.25 s, the 2.05 check needs only another 0.1 s.
    advance(hitAt + at - world_.time().time);
    for (const Life& life : lives)
      EXPECT_EQ(life.object.alive(), at < life.seconds) << life.what << " at " << at << " s";
  }
}

// ---- enemy health ----

struct HealthCase {
  const char* name;
  const char* enemy;  // template
  bool wreck;         // keeps the template's DeiedObj
  bool level13;
  int level;
  int hitsToDie;
  int kills;         // Kills after the death
  int completions;   // tasks completed by the death
  const char* left;  // what the death leaves: the template of the wreck or body, or ""
};
// GoogleTest finds this by its signature and prints the case name in messages instead of the
// struct's raw bytes.
void PrintTo(const HealthCase& c, std::ostream* os) { *os << c.name; }

class EnemyHealth : public CombatTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(EnemyHealth, HitsUntilDeathAndWhatTheDeathCounts) {
  const HealthCase& c = GetParam();
  startScene(0, c.level);
  // Level 2 starts with one kill already made, so this enemy's death is the second one, which
  // completes the task. The baseline below is read after this.
  h_->Kills = c.level == 2 ? 1 : 0;
  const int killsBefore = h_->Kills;
  lr::GameObject* enemy = instantiate(c.enemy, {0, 0.5f, 10});
  ASSERT_NE(enemy, nullptr);
  lr::Ref<lr::GameObject> ref = enemy;
  auto* health = enemy->getComponent<HealthManager>();
  // Without a wreck template a car's death still explodes but counts no kill, which the cases
  // without a wreck rely on.
  if (!c.wreck) health->DeiedObj.clear();
  health->level13 = c.level13;
  auto& bar = make("EnemyBar").addComponent<lr::Image>();
  health->HealthBar = &bar;
  auto* icon = enemy->getComponent<lr::MinimapItem>();
  advance(0.05);
  // Taken after the enemy has started, so only what the hits cause is counted.
  const int before = completions();

  for (int hit = 1; hit < c.hitsToDie; ++hit) health->Takedamage();
  advance(0.02);
  ASSERT_TRUE(ref.alive()) << "still standing one hit before";
  // One hit of 50 leaves 50 health, so the bar must read 0.5.
  EXPECT_FLOAT_EQ(bar.fillAmount(), health->Health / 100);
  health->Takedamage();
  health->Takedamage();  // a second projectile of the same step
  const bool car = std::string(c.enemy) == "EnemyCar";
  // The enemy's own parts can be read until the end of this frame.
  EXPECT_EQ(icon->Hidden, car && c.wreck) << "only a counted kill leaves the minimap";
  EXPECT_EQ(health->_obj.alive(), car && c.wreck) << "the car's wreck is kept in _obj";
  advance(0.02);
  EXPECT_FALSE(ref.alive());
  EXPECT_EQ(h_->Kills - killsBefore, c.kills);
  EXPECT_EQ(completions() - before, c.completions);
  EXPECT_EQ(countNamed("ExplosionEffect"), car ? 1 : 0);
  // A person bleeds once per hit that counts. Two here, despite three calls to Takedamage, shows
  // that the call after death did nothing.
  EXPECT_EQ(countNamed("BloodEffect"), car ? 0 : c.hitsToDie);
  if (*c.left) {
    EXPECT_EQ(countNamed(c.left), 1);
  } else {
    EXPECT_EQ(countNamed("EnemyCarWreck") + countNamed("EnemyPersonDown"), 0);
  }
}

// Read together, the rows show that only a car with a wreck counts as a kill, and that level13
// makes that kill complete a task at once. The names become part of the test names, so they must
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemyHealth,
    ::testing::Values(
        // Health 100, damage 50: the second hit kills.
        HealthCase{"CarWithWreck", "EnemyCar", true, false, 4, 2, 1, 0, "EnemyCarWreck"},
        HealthCase{"CarWithoutWreck", "EnemyCar", false, false, 4, 2, 0, 0, ""},
        // Level 2's second kill completes its task through the kill check.
        HealthCase{"SecondKillOfLevelTwo", "EnemyCar", true, false, 2, 2, 1, 1, "EnemyCarWreck"},
        HealthCase{"LevelThirteenCar", "EnemyCar", true, true, 13, 2, 1, 1, "EnemyCarWreck"},
        HealthCase{"LevelThirteenCarWithoutWreck", "EnemyCar", false, true, 13, 2, 0, 0, ""},
        HealthCase{"Person", "EnemyPerson", true, false, 4, 2, 0, 0, "EnemyPersonDown"},
        HealthCase{"PersonWithoutBody", "EnemyPerson", false, false, 4, 2, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatTest, TheWreckIsPushedAlongTheEnemysUp) {
  lr::GameObject* car = instantiate("EnemyCar", {0, 0.5f, 10});
  advance(0.5);
  auto* health = car->getComponent<HealthManager>();
  health->Takedamage();
  health->Takedamage();
  // Copied in the same frame as the death, because the enemy and its _obj field are gone after the
  // next advance.
  lr::Ref<lr::GameObject> wreck = health->_obj;
  ASSERT_TRUE(wreck.alive());
  const float y0 = wreck->transform().position().y;
  advance(0.1);
  // Gravity takes about 1 unit a second off the speed in this 0.1 s, so the push has to be clearly
  // stronger than that.
  EXPECT_GT(wreck->getComponent<lr::Rigidbody>()->velocity().y, 0.5f);
  EXPECT_GT(wreck->transform().position().y, y0);
}

TEST_F(TapTest, TwoEnemyCarsShotOnLevelTwoCompleteItsTask) {
  lr::GameObject* left = instantiate("EnemyCar", {-3, 0.5f, 18});
  lr::GameObject* right = instantiate("EnemyCar", {3, 0.5f, 18});
  lr::Ref<lr::GameObject> l = left, r = right;
  advance(0.5);
  const int before = completions();
  // Six taps last only 0.12 s, while a projectile needs most of a second to reach z = 18. The
  // target is therefore still alive for every screenPointOf call.
  for (lr::GameObject* target : {left, right}) {
    // Aim both guns first, as a player taps again and again.
    for (int i = 0; i < 6; ++i) tap(screenPointOf(*target));
    // Leaves time for the shots in the air to land and for the death to be counted before the next
    // car is aimed at.
    advance(2);
  }
  EXPECT_FALSE(l.alive());
  EXPECT_FALSE(r.alive());
  EXPECT_EQ(h_->Kills, 2);
  EXPECT_EQ(completions() - before, 1);
}

// ---- triggers on enemy AI cars ----

struct ChaseCase {
  const char* name;
  bool stopChase;  // StopChase, else Level2
  const char* tag;
  bool acts;
};
void PrintTo(const ChaseCase& c, std::ostream* os) { *os << c.name; }

class ChaseTrigger : public CombatTest, public ::testing::WithParamInterface<ChaseCase> {};

TEST_P(ChaseTrigger, AnEnemyCarDrivingInIsStopped) {
  const ChaseCase& c = GetParam();
  startScene(0, 6);
  // The zone is 2 thick, from z = 29 to 31, and 20 wide, so a car driving straight along z cannot
  // miss it.
  lr::GameObject& zone = volume("Zone", "Untagged", {0, 1, 30}, {20, 4, 2});
  if (c.stopChase)
    zone.addComponent<StopChase>();
  else
    zone.addComponent<Level2>();
  lr::GameObject* car = instantiate("EnemyCar", {0, 0.5f, 0});
  // Replaces the template's tag, since the tag alone decides whether the triggers act on the car.
  car->setTag(c.tag);
  auto* ai = car->getComponent<lr::AIDriver>();
  lr::GameObject& path = make("Path");
  // The only waypoint lies far beyond the zone, so a car that stops before it was stopped by the
  // trigger and not by the end of its path.
  make("W0", &path).transform().setPosition({0, 0, 100});
  ai->Path = &path;
  ai->Loop = false;
  ai->setEnabled(true);
  auto* rb = car->getComponent<lr::Rigidbody>();
  // Ends when the trigger switches the driver off, when the car is well past the zone, or after 15
  // s if it gets stuck.
  for (int i = 0; i < 1500 && ai->enabled() && car->transform().position().z < 40; ++i)
    world_.tick(0.01);
  advance(0.5);
  const float z = car->transform().position().z;
  if (!c.acts) {
    EXPECT_TRUE(ai->enabled());
    EXPECT_GT(z, 40) << "drove on through";
    EXPECT_NE(GameManager::Instance().GameStatus, GameManager::kLoose);
    return;
  }
  EXPECT_FALSE(ai->enabled());
  if (c.stopChase) {
    // StopChase ends the level as lost, whereas Level2 in the other branch only halts the car and
    // leaves the game status alone.
    EXPECT_TRUE(lostWith(0));
  } else {
    EXPECT_LT(z, 30) << "halted at the zone's edge";
    EXPECT_LT(rb->velocity().length(), 1.0f);
    EXPECT_NE(GameManager::Instance().GameStatus, GameManager::kLoose);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChaseTrigger,
    ::testing::Values(ChaseCase{"EnemyEscapes", true, "Enemy", true},
                      ChaseCase{"EnemyHalts", false, "Enemy", true},
                      ChaseCase{"UntaggedCarPassesStopChase", true, "Untagged", false},
                      ChaseCase{"UntaggedCarPassesLevel2", false, "Untagged", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gameplay_test
