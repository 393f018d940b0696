#include "app/autoplay/level_bot.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/kits/plane_controller.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/pointer_router.h"

namespace lr::autoplay {

namespace {

// How far short of an enemy car the bot holds when it goes after one to shoot it.
constexpr float kEnemyStandOff = 14;

}  // namespace

// The world and the input are kept by reference and must outlive the bot, whose destructor still
// releases keys. The screen size is asked for anew at each use.
LevelBot::LevelBot(World& world, Input& input, std::function<Vec2()> screenSize)
    : world_(world), input_(input), screenSize_(std::move(screenSize)) {}

LevelBot::~LevelBot() { letGo(); }

void LevelBot::act() {
  view_ = LevelView::read(world_, screenSize_(), revivePresses_ >= kReviveTries);
  if (view_.outcome) {
    letGo();
    return;
  }
  // Panels can pause the game, and game time would then stand still and the gap between presses
  // would never pass, so this clock is the unscaled one.
  const double now = world_.time().unscaledTime;
  // A key the tutorial asked for: down for one frame, up on the next.
  if (tapped_ != Key::Unknown) {
    // Release and press are separate branches, so a key that is still asked for stays up for at
    // least one frame before it goes down again.
    input_.releaseKey(tapped_);
    tapped_ = Key::Unknown;
  } else if (view_.key != Key::Unknown && now >= nextPress_) {
    nextPress_ = now + kPressGap;
    tapped_ = view_.key;
    input_.pressKey(tapped_);
  }
  // The gap is shared with the tutorial keys: a key pressed above at 2.0 s moves nextPress_ to 2.5
  // s, and the button waits for a later frame.
  if (view_.press && now >= nextPress_) {
    nextPress_ = now + kPressGap;
    // Tries are counted whether or not the tap takes, so an offer that does not react is declined
    // as well.
    if (view_.pressWhy == "revive") ++revivePresses_;
    if (!press(*view_.press))
      Log::warning("Autoplay: the " + view_.pressWhy + " button " +
                   view_.press->gameObject().path() + " did not take the tap");
  }
  steer();
  shoot();
}

bool LevelBot::press(Button& button) {
  const Vec2 screen = screenSize_();
  const PointerEvent e{kPanelPointer, screenRect(button.gameObject(), screen).center(), screen};
  PointerRouter& router = PointerRouter::get(world_);
  router.press(e);
  return router.release(e);
}

void LevelBot::steer() {
  GameObject* player = view_.player;
  if (!player) {
    road_.release();
    setAxes(std::nullopt, std::nullopt);
    return;
  }
  switch (view_.craft) {
    case Craft::Road: {
      const float dt = static_cast<float>(world_.time().deltaTime);
      GameObject* goal = view_.goal;
      float keepAway = 0;
      // Standing on the point long after a full bar would have come: the level wants
      // something else first (a parking point that opens after kills). Go after the enemies
      // for a while, then try the point again.
      if (goal != waitedGoal_) {
        // A different marked point clears both counters: time spent at one point does not count
        // against the next, and a hunt under way ends.
        waitedGoal_ = goal;
        waited_ = hunting_ = 0;
      }
      if (hunting_ > 0) hunting_ -= dt;
      if (!view_.allEnemies.empty() && (!goal || hunting_ > 0)) {
        // No point to reach (or it waits for them): the enemies are the objective.
        goal = *std::min_element(view_.allEnemies.begin(), view_.allEnemies.end(),
                                 [&](GameObject* a, GameObject* b) {
                                   const Vec3 here = player->transform().position();
                                   return (a->transform().position() - here).length() <
                                          (b->transform().position() - here).length();
                                 });
        keepAway = kEnemyStandOff;
      }
      const bool holding = road_.drive(*player, goal, keepAway, dt);
      holdKey(Key::Space, holding);
      // Only holding at the level's own point counts, not holding off an enemy. The time adds up
      // across breaks in the hold; at 0.05 s a frame, about 300 held frames pass the 15 s and
      // start a 40 s hunt.
      if (holding && goal == view_.goal && goal && (waited_ += dt) > kParkedTooLong) {
        waited_ = 0;
        hunting_ = kHuntTime;
      }
      setAxes(std::nullopt, std::nullopt);
      break;
    }
    case Craft::Plane: {
      road_.release();
      holdKey(Key::Space, false);
      const auto* plane = dynamic_cast<const PlaneController*>(view_.vehicle);
      if (!plane || !view_.goal) {
        // Zero keeps the axes centred under the bot's control, whereas an empty value would drop
        // the override.
        setAxes(0.0f, 0.0f);
        break;
      }
      const PlaneInputs in = plane_.fly(*plane, view_.goal->transform().position(), world_);
      setAxes(in.vertical, in.horizontal);
      // Only the sign of the lever matters: above 0 holds LeftShift, below 0 holds LeftControl,
      // and 0 lets both go.
      holdKey(Key::LeftShift, in.lever > 0);
      holdKey(Key::LeftControl, in.lever < 0);
      break;
    }
    case Craft::Ship: {
      road_.release();
      holdKey(Key::Space, false);
      if (!view_.goal) {
        setAxes(0.0f, 0.0f);
        break;
      }
      const ShipInputs in =
          ship_.steer(*player, view_.goal->transform().position(), world_.time().deltaTime);
      setAxes(in.vertical, in.horizontal);
      break;
    }
    case Craft::None:
      break;
  }
}

void LevelBot::shoot() {
  const double now = world_.time().time;
  if (now < nextTap_) return;
  const LevelView::Enemy* target = nullptr;
  // A car before a gun (the cars are what the levels count), then the one nearest the middle
  // of the screen: the one the player is looking at.
  const Vec2 centre = screenSize_() * 0.5f;
  auto offCentre = [&](const LevelView::Enemy& e) {
    const Vec2 d = e.screen - centre;
    return d.x * d.x + d.y * d.y;
  };
  auto better = [&](const LevelView::Enemy& a, const LevelView::Enemy& b) {
    if (a.car != b.car) return a.car;
    return offCentre(a) < offCentre(b);
  };
  for (const LevelView::Enemy& e : view_.enemies)
    if (e.clear && (!target || better(e, *target))) target = &e;
  if (!target) return;
  nextTap_ = now + kTapGap;
  PointerRouter& router = PointerRouter::get(world_);
  const PointerEvent e{kShotPointer, target->screen, screenSize_()};
  router.press(e);
  router.release(e);
}

void LevelBot::setAxes(std::optional<float> vertical, std::optional<float> horizontal) {
  // With no override of its own in place there is nothing to clear, so the input is left alone.
  if (!vertical && !horizontal && !axesSet_) return;
  input_.setAxisOverride("Vertical", vertical);
  input_.setAxisOverride("Horizontal", horizontal);
  axesSet_ = vertical || horizontal;
}

void LevelBot::holdKey(Key key, bool held) {
  // Only a change of state reaches the input, so steer() can call this every frame without
  // pressing a held key again.
  if (held == held_.contains(key)) return;
  if (held) {
    held_.insert(key);
    input_.pressKey(key);
  } else {
    held_.erase(key);
    input_.releaseKey(key);
  }
}

void LevelBot::letGo() {
  road_.release();
  setAxes(std::nullopt, std::nullopt);
  // The loop walks a copy because holdKey erases from held_, which would invalidate the iterator.
  for (const Key key : std::set<Key>(held_)) holdKey(key, false);
  // The tutorial key is never put in held_, so it needs a release of its own.
  if (tapped_ != Key::Unknown) input_.releaseKey(tapped_);
  tapped_ = Key::Unknown;
}

}  // namespace lr::autoplay
