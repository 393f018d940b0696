// What the game keeps outside the scene objects: GameManager's fields, the analytics events
// sent so far (the driver attaches a recorder as the world's analytics sink) and the audio
// heard headless (clips started, the listener's pause).

#include <deque>
#include <memory>
#include <string>

#include "app/driver/driver.h"
#include "app/game_setup.h"
#include "core/Analytics.h"
#include "core/GameManager.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/world.h"

namespace lr::driver {

namespace {

// The world's analytics sink in drive mode: keeps the most recent events, and hands each on
// to the game's event file when there is one.
class AnalyticsRecorder : public AnalyticsSink {
 public:
  static constexpr size_t kMaxEvents = 10'000;

  explicit AnalyticsRecorder(AnalyticsSink* next) : next_(next) {}

  void Event(const std::string& SceneName, const std::string& Identifier,
             const std::string& value) override {
    if (next_) next_->Event(SceneName, Identifier, value);
    if (events_.size() == kMaxEvents) {
      events_.pop_front();
      ++dropped_;
    }
    events_.push_back(
        Json::object({{"SceneName", SceneName}, {"Identifier", Identifier}, {"value", value}}));
  }
  Json read(bool clear) {
    Json list = Json::array();
    for (const Json& e : events_) list.push(e);
    Json answer = Json::object({{"events", std::move(list)}, {"dropped", dropped_}});
    if (clear) {
      events_.clear();
      dropped_ = 0;
    }
    return answer;
  }

 private:
  AnalyticsSink* next_;  // owned by the game, which outlives the world
  std::deque<Json> events_;
  uint64_t dropped_ = 0;
};

}  // namespace

void Driver::addGameCommands() {
  // Events of this world from now on go to the recorder; the world owns it.
  game_.world().context().provide<AnalyticsSink>(
      std::make_unique<AnalyticsRecorder>(game_.analyticsLog()));

  addCommand("game", "GameManager's fields", [this](const Args&) {
    const CurrentWorldScope in(game_.world());
    const GameManager& gm = GameManager::Instance();
    return Json::object({{"GameStatus", gm.GameStatus},
                         {"Objectives", gm.Objectives},
                         {"CurrentLevel", gm.CurrentLevel},
                         {"CurrentPlayer", gm.CurrentPlayer},
                         {"SessionAd", gm.SessionAd},
                         {"totalLevelsCount", gm.totalLevelsCount},
                         {"Initialized", gm.Initialized}});
  });

  addCommand("analytics", "analytics events sent so far; \"clear\": true forgets them",
             [this](const Args& args) {
               auto* recorder =
                   dynamic_cast<AnalyticsRecorder*>(game_.world().context().find<AnalyticsSink>());
               if (recorder == nullptr)
                 throw DriverError("analytics events are not recorded: another sink took over");
               return recorder->read(args.boolean("clear", false));
             });

  addCommand("audio",
             "clips started so far, voices still sounding and the listener's pause; \"clear\": "
             "true forgets the clips",
             [this](const Args& args) {
               RecordingAudioBackend& audio = game_.audio();
               Json started = Json::array();
               for (const AudioEvent& e : audio.events())
                 if (e.kind == AudioEvent::Kind::Start) started.push(e.clip);
               Json answer = Json::object({{"started", std::move(started)},
                                           {"playing", audio.liveVoices().size()},
                                           {"paused", AudioListener::pause()}});
               if (args.boolean("clear", false)) audio.clear();
               return answer;
             });
}

}  // namespace lr::driver
