// Scenes and time: what is loaded, loading, stepping frames, the time scale.

#include <limits>

#include "app/driver/driver.h"
#include "app/driver/driver_util.h"
#include "app/game_setup.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"

namespace lr::driver {

namespace {

// A generous bound that still ends: one command never runs for days.
constexpr double kMaxStepSeconds = 24 * 3600;

// Also used by stepSummary, so the answers to "load" and "step" name the scene with the same two
// keys as "scenes" and "scene" do.
Json activeScene(const World& world) {
  return Json::object(
      {{"scene", world.activeScene().name()}, {"index", world.activeScene().buildIndex()}});
}

}  // namespace

// Hands over the scene changes recorded since the previous summary, so each one is reported once.
// A command that ticks the game and then throws never gets here, and the changes it caused appear
// in the next summary instead.
Json Driver::stepSummary(int64_t frames) {
  const World& world = game_.world();
  Json answer = activeScene(world);
  answer.set("frames", frames);
  answer.set("time", world.time().time);
  answer.set("frameCount", world.time().frameCount);
  // The game's scene callback holds a pointer to this same Json, so the object is emptied in
  // place. The assignment after the move is needed because a moved-from value can't be relied on
  // to be an empty array.
  answer.set("sceneChanges", std::move(*sceneChanges_));
  *sceneChanges_ = Json::array();
  return answer;
}

// The quit request is tested before each tick, so a game that has already asked to quit is not
// advanced. With 0 frames nothing runs and the answer is a plain summary.
Json Driver::stepFrames(int64_t frames, double dt) {
  for (int64_t i = 0; i < frames && !game_.app().quitRequested(); ++i) game_.tick(dt);
  Json answer = stepSummary(frames);
  if (game_.app().quitRequested()) answer.set("quitRequested", true);
  return answer;
}

// Waits on the world's own clock instead of computing a frame count up front, so a time scale that
// changes on the way is respected. If a tick adds dt times the scale, 1 second at dt 0.02 takes
// about 50 ticks at scale 1 and about 100 at scale 0.5.
Json Driver::stepSeconds(double seconds, double dt) {
  World& world = game_.world();
  const double end = world.time().time + seconds;
  // With the time scale at 0 game time stands still; real time bounds the wait.
  const double realLimit = world.time().unscaledTime + seconds * 4 + 10;
  int64_t frames = 0;
  bool stalled = false;
  // The small tolerance absorbs rounding in the summed time. Ten additions of 0.1 give
  // 0.9999999999999999 in doubles, and without it a wait of 1 second would run an eleventh frame.
  while (world.time().time + 1e-9 < end && !game_.app().quitRequested()) {
    // For 2 seconds the limit lies 2 * 4 + 10 = 18 unscaled seconds after the start. A scale of
    // 0.25 needs 8 of them and can finish, while a scale of 0.1 needs 20 and stalls. The frame cap
    // ends the loop when dt is very small.
    if (world.time().unscaledTime >= realLimit || frames >= maxStepFrames_) {
      stalled = true;
      break;
    }
    game_.tick(dt);
    ++frames;
  }
  Json answer = stepSummary(frames);
  // Present only when a limit cut the wait short. Without it the loop ended because the time was
  // reached or the game asked to quit.
  if (stalled) answer.set("stalled", true);
  if (game_.app().quitRequested()) answer.set("quitRequested", true);
  return answer;
}

void Driver::addSceneCommands() {
  addCommand("scenes", "the build list and the active scene", [this](const Args&) {
    SceneSource& source = game_.scenes().source();
    Json names = Json::array();
    // A name's position in this array is the build index that "load" takes as "index".
    for (int i = 0; i < source.sceneCount(); ++i) names.push(source.sceneName(i));
    Json answer = activeScene(game_.world());
    answer.set("buildList", std::move(names));
    return answer;
  });

  addCommand("scene", "the active scene's name and build index",
             [this](const Args&) { return activeScene(game_.world()); });

  addCommand("load",
             "loads a scene by \"scene\" name or \"index\", then runs frames until it is active; "
             "\"async\": true loads in the background",
             [this](const Args& args) {
               // "scene" is looked at first, so "index" is ignored when both are given. Everything
               // is validated before the scene manager is asked to load.
               SceneManager& scenes = game_.scenes();
               int index = -1;
               if (auto name = args.optString("scene")) {
                 index = scenes.source().sceneIndex(*name);
                 if (index < 0)
                   throw DriverError("no scene " + quote(*name) + " in the build list");
               } else if (args.has("index")) {
                 // The upper bound makes the cast to int lossless. The real count is compared
                 // afterwards: with 3 scenes in the list, 2 is accepted and 3 is refused.
                 index =
                     static_cast<int>(args.integer("index", 0, std::numeric_limits<int>::max()));
                 if (index >= scenes.sceneCount())
                   throw DriverError("no scene with build index " + std::to_string(index) + " (" +
                                     std::to_string(scenes.sceneCount()) + " in the build list)");
               } else {
                 throw DriverError("missing \"scene\" (a name) or \"index\"");
               }
               const double dt = args.has("dt") ? args.number("dt") : dt_;
               // The default dt_ goes through the same check as a given "dt". NaN needs no test of
               // its own because Args::number refuses it.
               if (dt <= 0 || dt > game_.world().time().maximumDeltaTime)
                 throw DriverError("\"dt\" must be above 0 and at most the longest frame");
               // Taken before the load starts, so that a failure quotes the errors logged by this
               // attempt and not older ones.
               const uint64_t mark = logPosition();
               int64_t frames = 0;
               if (args.boolean("async", false)) {
                 auto op = scenes.loadSceneAsync(index);
                 // The operation moves on as the game ticks, so the loop drives it itself. The
                 // frame cap keeps a load that never completes from blocking the session.
                 while (!op->isDone() && frames < maxStepFrames_) {
                   game_.tick(dt);
                   ++frames;
                 }
                 // Checked before isDone, so a failed load gives its own reason instead of the
                 // "still loading" message.
                 if (op->failed()) throw DriverError("scene not loaded: " + op->error());
                 if (!op->isDone()) throw DriverError("scene still loading after many frames");
               } else {
                 // A refused direct load returns only false, so the reason is collected from the
                 // log.
                 if (!scenes.loadScene(index)) {
                   const std::string why = errorsSince(mark);
                   throw DriverError("scene not loaded" + (why.empty() ? "" : ": " + why));
                 }
                 // The switch happens at the end of the frame.
                 game_.tick(dt);
                 frames = 1;
               }
               return stepSummary(frames);
             });

  addCommand("step",
             "runs \"frames\" frames or \"seconds\" of game time, optionally with \"dt\" per frame",
             [this](const Args& args) {
               const double dt = args.has("dt") ? args.number("dt") : dt_;
               if (dt <= 0 || dt > game_.world().time().maximumDeltaTime)
                 throw DriverError("\"dt\" must be above 0 and at most " +
                                   std::to_string(game_.world().time().maximumDeltaTime));
               // Refused instead of picking one, since the two could ask for different lengths.
               if (args.has("frames") && args.has("seconds"))
                 throw DriverError("give \"frames\" or \"seconds\", not both");
               if (args.has("frames"))
                 return stepFrames(args.integer("frames", 0, maxStepFrames_), dt);
               if (args.has("seconds")) {
                 const double seconds = args.number("seconds");
                 // 0 is allowed and returns a summary without ticking. Even below this bound, a
                 // small dt can reach the frame cap first, and the answer then says "stalled".
                 if (seconds < 0 || seconds > kMaxStepSeconds)
                   throw DriverError("\"seconds\" must be from 0 to " +
                                     std::to_string(static_cast<int64_t>(kMaxStepSeconds)));
                 return stepSeconds(seconds, dt);
               }
               throw DriverError("missing \"frames\" or \"seconds\"");
             });

  addCommand("timescale", "reads the time scale, or sets it to \"value\" (>= 0)",
             [this](const Args& args) {
               World& world = game_.world();
               if (args.has("value")) {
                 const double value = args.number("value");
                 // Checked as a double, before the value is narrowed to float.
                 if (value < 0 || value > 100) throw DriverError("\"value\" must be from 0 to 100");
                 world.setTimeScale(static_cast<float>(value));
               }
               // Read back from the world after any change, so the answer shows the scale now in
               // force.
               return Json::object({{"timeScale", world.timeScale()}});
             });

  addCommand("time", "game and real time, frame count, time scale", [this](const Args&) {
    const Time& t = game_.world().time();
    return Json::object({{"time", t.time},
                         {"unscaledTime", t.unscaledTime},
                         {"deltaTime", t.deltaTime},
                         {"frameCount", t.frameCount},
                         {"timeScale", t.timeScale},
                         {"fixedDeltaTime", t.fixedDeltaTime}});
  });
}

}  // namespace lr::driver
