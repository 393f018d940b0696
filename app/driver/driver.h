#pragma once
// The automation driver: one JSON object per line in, exactly one JSON answer line out.
//
//   {"cmd": "load", "scene": "MainMenu", "id": 7}
//   -> {"ok":true,"id":7,"scene":"MainMenu","index":1,"frames":1}
//   {"cmd": "nope"}
//   -> {"ok":false,"error":"unknown command 'nope'"}
//
// handleLine() is the whole protocol (parse, dispatch, answer) with no I/O, so tests and the
// fuzzer call it in-process; runSession() connects it to a stream. Bad input of any kind is an
// error answer and the session goes on. docs/automation.md lists every command.
//
// Adding a command (from the app, which links every library):
//   driver.addCommand("coins", "reads the coin count", [](const lr::driver::Args& a) {
//     return lr::Json::object({{"coins", 42}});
//   });
// Adding a scripted SDK event, sent as {"cmd": "sdk", "name": "ad.loaded", ...}:
//   driver.addSdkHandler("ad.loaded", [&](const lr::driver::Args& a) { ...; return Json(); });

#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/json.h"
#include "platform/engine/math.h"

namespace lr::app {
class Game;
}

namespace lr::driver {

using Json = lr::Json;

// Thrown by a command to answer {"ok":false,"error":what()}.
class DriverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A command's request with typed access: a missing or wrong-typed member throws DriverError
// naming the member and what was expected.
class Args {
 public:
  explicit Args(const Json& request) : request_(request) {}
  const Json& raw() const { return request_; }
  bool has(std::string_view key) const;
  const Json& value(std::string_view key) const;  // any type, required
  std::string string(std::string_view key) const;
  std::optional<std::string> optString(std::string_view key) const;
  int64_t integer(std::string_view key, int64_t min, int64_t max) const;
  std::optional<int64_t> optInteger(std::string_view key, int64_t min, int64_t max) const;
  // Finite numbers only.
  double number(std::string_view key) const;
  std::optional<double> optNumber(std::string_view key) const;
  bool boolean(std::string_view key, bool fallback) const;
  Vec2 vec2(std::string_view key) const;
  Vec3 vec3(std::string_view key) const;

 private:
  const Json& request_;
};

// What a command answers besides "ok": an object's members are merged into the answer;
// null adds nothing.
using CommandHandler = std::function<Json(const Args&)>;

class Driver {
 public:
  // `game` must outlive the driver. `dt` is the default frame length of the step commands.
  explicit Driver(app::Game& game, double dt = 1.0 / 60.0);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // One request line (without its newline) to one answer line (without newline).
  std::string handleLine(std::string_view line);
  // The answer line for a request that could not be read at all.
  static std::string errorAnswer(std::string_view message);

  // A later registration under the same name replaces the earlier one.
  void addCommand(std::string name, std::string summary, CommandHandler handler);
  void addSdkHandler(std::string name, CommandHandler handler);

  // Frames one command may run at most (step, load); lower it where time matters more than
  // reach, as in the fuzzer.
  void setMaxStepFrames(int64_t frames) { maxStepFrames_ = frames; }
  int64_t maxStepFrames() const { return maxStepFrames_; }

  app::Game& game() { return game_; }
  double dt() const { return dt_; }
  // Set by the "quit" command: the session ends after its answer.
  bool quitRequested() const { return quit_; }

  // Lines longer than this are refused (their text is not parsed).
  static constexpr size_t kMaxLineBytes = 1 << 20;
  // The captured log keeps at most this many lines; older ones are dropped (and counted).
  static constexpr size_t kMaxLogLines = 10000;

 private:
  struct Command {
    std::string summary;
    CommandHandler handler;
  };
  class LogBuffer;
  void addBuiltins();
  void addSceneCommands();
  void addObjectCommands();
  void addInputCommands();
  void addStateCommands();
  void addGameCommands();
  void addSdkEvents();
  // The command a request names, or nullptr and why not.
  const Command* findCommand(const Json& request, std::string& refusal) const;
  // {"ok":false,"id":...,"error":...}, the id left out when null.
  static std::string failureAnswer(const Json& id, std::string_view error);
  // Runs frames of `dt`; the answer says how many, the game time and any scene changes.
  Json stepFrames(int64_t frames, double dt);
  Json stepSeconds(double seconds, double dt);
  Json stepSummary(int64_t frames);
  // Error lines logged since log sequence `since`, joined, for failure answers.
  std::string errorsSince(uint64_t since) const;
  uint64_t logPosition() const;

  app::Game& game_;
  double dt_;
  bool quit_ = false;
  int64_t maxStepFrames_ = 10'000'000;
  std::map<std::string, Command, std::less<>> commands_;
  std::map<std::string, CommandHandler, std::less<>> sdk_;
  std::shared_ptr<LogBuffer> log_;
  // Scene changes since the last step answer; shared with the game's callback, which may
  // outlive the driver.
  std::shared_ptr<Json> sceneChanges_;
};

// Reads request lines from `in` until end of input or "quit" and writes one answer line per
// request to `out`, flushed after each. Returns the process exit code (0).
int runSession(Driver& driver, std::istream& in, std::ostream& out);

}  // namespace lr::driver
