/*
 * Turns lines of JSON into calls on a running game and writes one JSON answer for each. runSession
 * splits the input stream into lines, handleLine parses a line, looks its "cmd" up in commands_
 * and runs the handler, and the handler reads its arguments through Args, which throws DriverError
 * on a missing or ill-typed value. handleLine turns that exception into an answer with "ok":
 * false, so a failed command does not end the session. Registration happens in the constructor,
 * which also hooks a bounded log buffer into Log; the destructor unhooks it.
 */
#include "app/driver/driver.h"

#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <mutex>

#include "app/driver/driver_util.h"
#include "app/game_setup.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace lr::driver {

namespace {

// In bytes, not counting the quotes and dots: a 300-byte path is shown as its first 200 bytes and
// "...". This keeps an error answer short however long the text a client sent.
constexpr size_t kQuoteLimit = 200;

// Worded with its article to fit after "got" in an error message. An unsigned value too large for
// int64_t still reads "an integer", while 3.5 reads "a number".
std::string typeName(const Json& v) {
  switch (v.type()) {
    case Json::Type::Null:
      return "null";
    case Json::Type::Bool:
      return "a boolean";
    case Json::Type::Number:
      return v.isInteger() || v.isUnsigned() ? "an integer" : "a number";
    case Json::Type::String:
      return "a string";
    case Json::Type::Array:
      return "an array";
    case Json::Type::Object:
      return "an object";
  }
  // Reached only by a type value outside the cases above; without a default label, a compiler that
  // checks enum switches can point out a newly added type.
  return "an unusable value";
}

// Gives type errors one wording: the number 5 for "key" yields "key" must be a string, got an
// integer. Being noreturn, it lets callers go straight on to use the value after their check.
[[noreturn]] void wrong(std::string_view key, std::string_view expected, const Json& got) {
  throw DriverError("\"" + std::string(key) + "\" must be " + std::string(expected) + ", got " +
                    typeName(got));
}

}  // namespace

// ---- helpers for the command files ----

std::string quote(std::string_view text) {
  if (text.size() > kQuoteLimit) return "'" + std::string(text.substr(0, kQuoteLimit)) + "...'";
  return "'" + std::string(text) + "'";
}

// Scenes are asked in the world's order and the first match wins, so a path present in two scenes
// names the object in the earlier one.
GameObject* findObject(const World& world, std::string_view path) {
  if (path.empty()) return nullptr;
  for (Scene* scene : world.scenes())
    if (GameObject* o = scene->find(path)) return o;
  return nullptr;
}

// Never returns a destroyed object: one that the lookup still finds is reported just like a path
// that matches nothing.
GameObject& requireObject(const World& world, const Args& args, std::string_view key) {
  const std::string path = args.string(key);
  GameObject* o = findObject(world, path);
  if (o == nullptr || o->destroyed()) throw DriverError("no object at path " + quote(path));
  return *o;
}

// The name must match exactly; when an object carries several components of that type, the first
// in its component order is returned.
Component* findComponent(const GameObject& object, std::string_view typeName) {
  for (Component* c : object.components())
    if (c->type().name() == typeName) return c;
  return nullptr;
}

Json vec3Json(Vec3 v) { return Json::array({v.x, v.y, v.z}); }

// ---- Args ----

bool Args::has(std::string_view key) const { return request_.isObject() && request_.contains(key); }

// The required lookup behind the typed getters: absence throws here, so they only have to check
// the type. A key given as null is present, and it is up to the caller to accept or refuse it.
const Json& Args::value(std::string_view key) const {
  const Json* v = request_.find(key);
  if (v == nullptr) throw DriverError("missing \"" + std::string(key) + "\"");
  return *v;
}

std::string Args::string(std::string_view key) const {
  const Json& v = value(key);
  if (!v.isString()) wrong(key, "a string", v);
  return v.asString();
}

// Only an absent key gives nullopt. A key that is there with the wrong type, null included, still
// throws, so a mistyped option is not mistaken for an omitted one; optInteger, optNumber and
// boolean work the same way.
std::optional<std::string> Args::optString(std::string_view key) const {
  if (!has(key)) return std::nullopt;
  return string(key);
}

// Both bounds are inclusive. The type is checked before the range, so 2.5 is told it must be an
// integer, while 70 against 0..63 is told the range.
int64_t Args::integer(std::string_view key, int64_t min, int64_t max) const {
  const Json& v = value(key);
  if (!v.isInteger() && !v.isUnsigned()) wrong(key, "an integer", v);
  // Beyond 64 signed bits is out of every range; the message shows the number as sent.
  if (!v.isInteger() || v.asInteger() < min || v.asInteger() > max)
    throw DriverError("\"" + std::string(key) + "\" must be from " + std::to_string(min) + " to " +
                      std::to_string(max) + ", got " + v.dump());
  return v.asInteger();
}

std::optional<int64_t> Args::optInteger(std::string_view key, int64_t min, int64_t max) const {
  if (!has(key)) return std::nullopt;
  return integer(key, min, max);
}

double Args::number(std::string_view key) const {
  const Json& v = value(key);
  if (!v.isNumber()) wrong(key, "a number", v);
  const double d = v.asDouble();
  // Handlers can compute with the result without testing for infinity or NaN themselves.
  if (!std::isfinite(d)) wrong(key, "a finite number", v);
  return d;
}

std::optional<double> Args::optNumber(std::string_view key) const {
  if (!has(key)) return std::nullopt;
  return number(key);
}

bool Args::boolean(std::string_view key, bool fallback) const {
  if (!has(key)) return fallback;
  const Json& v = value(key);
  if (!v.isBool()) wrong(key, "true or false", v);
  return v.asBool();
}

namespace {
// Reads exactly N numbers, behind vec2 and vec3. The length is checked before any element is read,
// and a bad element is reported against the whole array under its key.
template <size_t N>
std::array<float, N> floats(const Args& args, std::string_view key) {
  const Json& v = args.value(key);
  const std::string expected = "an array of " + std::to_string(N) + " finite numbers";
  if (!v.isArray() || v.size() != N) wrong(key, expected, v);
  std::array<float, N> out{};
  for (size_t i = 0; i < N; ++i) {
    if (!v.items()[i].isNumber()) wrong(key, expected, v);
    const double d = v.items()[i].asDouble();
    // The range is tested while the value is still a double, because converting one beyond float's
    // range is undefined: 1e39 is finite as a double but is refused here.
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
      wrong(key, expected, v);
    out[i] = static_cast<float>(d);
  }
  return out;
}
}  // namespace

Vec2 Args::vec2(std::string_view key) const {
  auto f = floats<2>(*this, key);
  return {f[0], f[1]};
}

Vec3 Args::vec3(std::string_view key) const {
  auto f = floats<3>(*this, key);
  return {f[0], f[1], f[2]};
}

// ---- the captured log ----

class Driver::LogBuffer final : public LogSink {
 public:
  // seq is the line's number since the buffer was created. It is not an index into lines_, whose
  // front moves on as old lines are dropped.
  struct Entry {
    uint64_t seq;
    LogLevel level;
    std::string text;
  };
  void write(const LogLine& line) override {
    std::lock_guard lock(mutex_);
    lines_.push_back({next_++, line.level, line.text});
    if (lines_.size() > kMaxLogLines) {
      lines_.pop_front();
      ++dropped_;
    }
  }
  // Lines with seq >= since, at least `minimum` level.
  Json read(uint64_t since, LogLevel minimum, bool clear) {
    // Held across both the copy and the clearing, so no line can arrive between them and be
    // forgotten unread.
    std::lock_guard lock(mutex_);
    Json lines = Json::array();
    for (const Entry& e : lines_)
      if (e.seq >= since && e.level >= minimum)
        lines.push(Json::object({{"seq", e.seq}, {"level", toString(e.level)}, {"text", e.text}}));
    // "next" is the seq the following line will get: passing it back as "since" returns only newer
    // lines.
    Json answer =
        Json::object({{"lines", std::move(lines)}, {"next", next_}, {"dropped", dropped_}});
    // Empties the whole buffer, including lines the two filters left out of this answer. next_ and
    // dropped_ run on, so positions taken earlier stay valid.
    if (clear) lines_.clear();
    return answer;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }
  uint64_t next() const {
    std::lock_guard lock(mutex_);
    return next_;
  }
  // Joins the errors with "; " and gives an empty string when there are none. Used with a position
  // from next() taken before some work, it tells which errors were logged since; lines already
  // dropped or cleared no longer count.
  std::string errorsSince(uint64_t since) const {
    std::lock_guard lock(mutex_);
    std::string out;
    for (const Entry& e : lines_)
      if (e.seq >= since && e.level == LogLevel::Error) out += (out.empty() ? "" : "; ") + e.text;
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::deque<Entry> lines_;
  uint64_t next_ = 0;
  uint64_t dropped_ = 0;
};

// ---- the driver ----

Driver::Driver(app::Game& game, double dt)
    : game_(game),
      dt_(dt),
      log_(std::make_shared<LogBuffer>()),
      sceneChanges_(std::make_shared<Json>(Json::array())) {
  // Comes before the commands are registered, so that whatever registration logs is captured too.
  Log::addSink(log_);
  // The callback holds its own reference to the list instead of the driver, since the destructor
  // does not unregister it: a scene change after the driver is gone still has a live list to write
  // to.
  game_.onSceneChanged([changes = sceneChanges_](const std::string& name, int index) {
    changes->push(Json::object({{"scene", name}, {"index", index}}));
  });
  addBuiltins();
  addSceneCommands();
  addObjectCommands();
  addInputCommands();
  addStateCommands();
  addGameCommands();
  addSdkEvents();
}

Driver::~Driver() {
  // Log knows the buffer by its LogSink base, so the pointer is converted before it is removed.
  const std::shared_ptr<LogSink> sink = log_;
  Log::removeSink(sink);
}

// A name registered again replaces the earlier command without notice, so among the groups added
// by the constructor the later one wins.
void Driver::addCommand(std::string name, std::string summary, CommandHandler handler) {
  commands_[std::move(name)] = Command{std::move(summary), std::move(handler)};
}

void Driver::addSdkHandler(std::string name, CommandHandler handler) {
  sdk_[std::move(name)] = std::move(handler);
}

uint64_t Driver::logPosition() const { return log_->next(); }

std::string Driver::errorsSince(uint64_t since) const { return log_->errorsSince(since); }

// For refusals made before an id is known, and for runSession, which has no parsed request to take
// one from.
std::string Driver::errorAnswer(std::string_view message) {
  // Member by member: a list of members would be copied once more into the object.
  Json answer = Json::object();
  answer.set("ok", false);
  answer.set("error", message);
  return answer.dump();
}

std::string Driver::handleLine(std::string_view line) {
  Json answer = Json::object();
  Json id;
  try {
    // A line refused as a whole is answered at once, without an exception: that is the fate of
    // most bytes a broken client or a fuzzer sends, and under the address sanitizer each throw
    // costs a sweep of its fake stack.
    if (line.size() > kMaxLineBytes)
      return errorAnswer("line too long: " + std::to_string(line.size()) + " bytes, the limit is " +
                         std::to_string(kMaxLineBytes));
    // Lets clients end lines with CR LF. The length was checked above, so the carriage return
    // counts toward the limit.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A NUL byte is part of the line like any other byte, so the parser refuses the line.
    std::string error;
    std::optional<Json> request = Json::parse(line, &error);
    if (!request) return errorAnswer("not JSON: " + error);
    if (!request->isObject())
      return errorAnswer("a request is a JSON object such as {\"cmd\": \"help\"}, got " +
                         typeName(*request));
    if (const Json* given = request->find("id")) {
      // Echoed back as is, so it stays small: a scalar.
      if (!given->isString() && !given->isNumber())
        return errorAnswer("\"id\" must be a string or a number, got " + typeName(*given));
      // From here on failures carry the id too; the refusals above go back without one.
      id = *given;
    }
    // So is a request for no known command, the other common refusal.
    std::string refusal;
    const Command* command = findCommand(*request, refusal);
    if (command == nullptr) return failureAnswer(id, refusal);
    // The handler runs to its end before anything is answered. It reports failure by throwing and
    // success by returning, where a null result means there is nothing to tell beyond "ok".
    Json result = command->handler(Args(*request));
    // The envelope is set first and the loop below skips "ok" and "id", so a handler cannot
    // overwrite them. For example, {"cmd": "quit", "id": 7} is answered with "ok" true and "id" 7.
    answer.set("ok", true);
    if (!id.isNull()) answer.set("id", id);
    if (result.isObject()) {
      // The result's members move over (its keys are unique, so find is the member itself): a
      // dump of live state can be large.
      for (const Json::Member& m : result.members())
        if (m.key != "ok" && m.key != "id") answer.set(m.key, std::move(*result.find(m.key)));
    } else if (!result.isNull()) {
      // A bare value such as an array or a number has no keys to merge, so it travels under
      // "result".
      answer.set("result", std::move(result));
    }
  } catch (const std::exception& e) {
    // A failed command: whatever it built is dropped, only the reason goes back.
    const bool ours = dynamic_cast<const DriverError*>(&e) != nullptr;
    // A DriverError is worded for the client and goes out as it stands; the prefix marks other
    // exceptions as failures inside the program.
    return failureAnswer(id,
                         ours ? std::string(e.what()) : std::string("internal error: ") + e.what());
  }
  return answer.dump();
}

std::string Driver::failureAnswer(const Json& id, std::string_view error) {
  Json answer = Json::object();
  answer.set("ok", false);
  if (!id.isNull()) answer.set("id", id);
  answer.set("error", error);
  return answer.dump();
}

// Returns null with the reason in refusal, or a pointer into commands_ that is good as long as the
// entry stays there. refusal is left untouched on success.
const Driver::Command* Driver::findCommand(const Json& request, std::string& refusal) const {
  const Json* cmd = request.find("cmd");
  if (cmd == nullptr) {
    refusal = "missing \"cmd\"";
    return nullptr;
  }
  if (!cmd->isString()) {
    refusal = "\"cmd\" must be a string, got " + typeName(*cmd);
    return nullptr;
  }
  const std::string& name = cmd->asString();
  auto it = commands_.find(name);
  if (it == commands_.end()) {
    refusal = "unknown command " + quote(name) + " (\"help\" lists them)";
    return nullptr;
  }
  return &it->second;
}

void Driver::addBuiltins() {
  addCommand("help", "lists the commands", [this](const Args&) {
    Json list = Json::object();
    // Read at the time of the call, so commands registered after the built-in ones are listed as
    // well.
    for (const auto& [name, command] : commands_) list.set(name, command.summary);
    return Json::object({{"commands", std::move(list)}});
  });
  addCommand("info", "version, seed, frame length and data folders", [this](const Args&) {
    Application& app = game_.app();
    const Paths& p = app.paths();
    return Json::object({{"identifier", app.identifier()},
                         {"version", app.version()},
                         {"seed", game_.seed() ? Json(*game_.seed()) : Json(nullptr)},
                         {"dt", dt_},
                         {"folders", Json::object({{"data", p.data().string()},
                                                   {"config", p.config().string()},
                                                   {"state", p.state().string()},
                                                   {"cache", p.cache().string()}})},
                         {"assets", game_.assetsRoot().string()},
                         {"logFile", game_.logFile().string()}});
  });
  addCommand("quit", "ends the session after this answer", [this](const Args&) {
    // Only sets a flag: runSession writes this answer and then stops before reading another byte,
    // leaving any further requests unread.
    quit_ = true;
    return Json();
  });
  addCommand("sdk", "delivers a scripted SDK event to its handler: {\"name\": ...}",
             [this](const Args& args) {
               const std::string name = args.string("name");
               auto it = sdk_.find(name);
               if (it == sdk_.end()) {
                 std::string known;
                 for (const auto& [n, h] : sdk_) known += (known.empty() ? "" : ", ") + n;
                 throw DriverError("unknown sdk event " + quote(name) +
                                   " (registered: " + (known.empty() ? "none" : known) + ")");
               }
               // The handler gets the same request, so an event's own fields sit beside "name" in
               // it.
               return it->second(args);
             });
  addCommand("sdk_events", "lists the registered sdk event names", [this](const Args&) {
    Json names = Json::array();
    for (const auto& [name, handler] : sdk_) names.push(name);
    return Json::object({{"names", std::move(names)}});
  });
  addCommand("logs", "captured log lines: since, level, clear", [this](const Args& args) {
    const auto since = args.optInteger("since", 0, std::numeric_limits<int64_t>::max());
    LogLevel minimum = LogLevel::Info;
    if (auto level = args.optString("level")) {
      if (*level == "info")
        minimum = LogLevel::Info;
      else if (*level == "warning")
        minimum = LogLevel::Warning;
      else if (*level == "error")
        minimum = LogLevel::Error;
      else
        throw DriverError("\"level\" must be \"info\", \"warning\" or \"error\", got " +
                          quote(*level));
    }
    // Without "since" the read starts at 0, the oldest line still held. The range check above
    // rules out negative numbers, which the cast would turn into huge positions.
    return log_->read(static_cast<uint64_t>(since.value_or(0)), minimum,
                      args.boolean("clear", false));
  });
  addCommand("clear_logs", "forgets the captured log lines", [this](const Args&) {
    log_->clear();
    return Json();
  });
  addCommand("log_stderr", "turns the game's log on stderr on or off: {\"enabled\": bool}",
             [](const Args& args) {
               // Read through value() because "enabled" is required; boolean() would fall back to
               // a default when it is missing.
               const Json& v = args.value("enabled");
               if (!v.isBool()) wrong("enabled", "true or false", v);
               Log::setStderrEnabled(v.asBool());
               return Json();
             });
}

// Answers in order, one line for each input line, until quit or the end of the input. Failed
// commands show only in their answers; the return value is 0 regardless.
int runSession(Driver& driver, std::istream& in, std::ostream& out) {
  std::string line;
  bool tooLong = false;
  char c = 0;
  // Reads byte by byte into a bounded buffer: an endless line costs no memory.
  auto answer = [&] {
    if (tooLong)
      out << Driver::errorAnswer("line too long: the limit is " +
                                 std::to_string(Driver::kMaxLineBytes) + " bytes")
          << '\n';
    else
      out << driver.handleLine(line) << '\n';
    // A client that waits for each answer before sending the next request would otherwise hang on
    // text still in the stream's buffer.
    out.flush();
    line.clear();
    tooLong = false;
  };
  while (!driver.quitRequested() && in.get(c)) {
    if (c == '\n') {
      answer();
      continue;
    }
    // The rest of an overlong line is discarded up to its newline, so it gets a single error and
    // the next line starts afresh.
    if (tooLong) continue;
    // Tested before the byte is added: a line of exactly kMaxLineBytes is still handled, and one
    // byte more makes it too long.
    if (line.size() >= Driver::kMaxLineBytes) {
      tooLong = true;
      line.clear();
      line.shrink_to_fit();
      continue;
    }
    line.push_back(c);
  }
  // A last line without its newline is still a request.
  if (!driver.quitRequested() && (!line.empty() || tooLong)) answer();
  return 0;
}

}  // namespace lr::driver
