/*
 * Fetches settings by key, checks them against the defaults and delivers the answers at the end of
 * a frame. A fetch puts a request and its task on fetches_; endOfFrame polls the transport, turns
 * finished requests into fetched_ values and then runs the continuations of the tasks on due_.
 * Values move from fetched_ to active_ only in ActivateAsync, and GetValue looks in active_ before
 * defaults_. Tasks hold the queue weakly, so one kept by game code does not keep the queue alive
 * after the service. Set defaults before fetching, because the type check uses those present when
 * the answer is read.
 */
#include "platform/sdk/remote_config.h"

#include <algorithm>
#include <chrono>

#include "platform/engine/json.h"
#include "platform/engine/log.h"

namespace lr {

namespace {

// Holds plain pointers and owns none: the constructor adds a service, the destructor takes it out,
// and of() searches the list.
std::vector<RemoteConfig*>& liveServices() {
  static std::vector<RemoteConfig*> services;
  return services;
}

int64_t wallClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The cases follow the order of the alternatives in ConfigValue::Data (bool, double, string), so a
// reordered variant needs this switch changed too.
const char* typeName(const ConfigValue::Data& data) {
  switch (data.index()) {
    case 0:
      return "a boolean";
    case 1:
      return "a number";
    default:
      return "a string";
  }
}

}  // namespace

std::shared_ptr<ConfigRequest> NoNetworkTransport::get(const std::string&) {
  auto request = std::make_shared<ConfigRequest>();
  request->finish({}, "no network");
  return request;
}

// ---- values ----

bool ConfigValue::BooleanValue() const {
  if (const bool* b = std::get_if<bool>(&data_)) return *b;
  if (const double* d = std::get_if<double>(&data_)) return *d != 0;
  // Only a string is left at this point. The match is exact, so "True" or "yes" reads false.
  const std::string& s = std::get<std::string>(data_);
  return s == "true" || s == "1";
}

double ConfigValue::DoubleValue() const {
  if (const bool* b = std::get_if<bool>(&data_)) return *b ? 1 : 0;
  if (const double* d = std::get_if<double>(&data_)) return *d;
  // Strings are not parsed: even "12" reads as 0.
  return 0;
}

std::string ConfigValue::StringValue() const {
  if (const bool* b = std::get_if<bool>(&data_)) return *b ? "true" : "false";
  // Uses the JSON writer, so the text has JSON number form and a non-finite value becomes "null".
  if (const double* d = std::get_if<double>(&data_)) return Json(*d).dump();
  return std::get<std::string>(data_);
}

const char* nameOf(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "UnavailableOther";
}

// ---- tasks ----

std::shared_ptr<ConfigTask> ConfigTask::ContinueWithOnMainThread(
    std::function<void(ConfigTask&)> next) {
  auto then = std::make_shared<ConfigTask>();
  // The returned task shares the queue, so further continuations can be chained on it.
  then->queue_ = queue_;
  next_.emplace_back(std::move(next), then);
  std::shared_ptr<Queue> queue = queue_.lock();
  if (!queue) {
    // The service is gone: nothing will ever run it.
    then->finish(TaskStatus::Canceled, "the remote-config service is gone");
  } else if (IsCompleted()) {
    // finish() queues only for continuations it finds, so a late one has to queue the task here.
    // Two late ones list the task twice; the first turn runs both and the second finds nothing
    // left.
    queue->push_back(shared_from_this());
  }
  return then;
}

void ConfigTask::finish(TaskStatus status, std::string error) {
  if (IsCompleted()) return;
  // Status and error are stored before complete(), so code that sees the operation done reads the
  // final answer.
  status_ = status;
  error_ = std::move(error);
  complete();
  if (!next_.empty())
    if (std::shared_ptr<Queue> queue = queue_.lock()) queue->push_back(shared_from_this());
}

// ---- the service ----

RemoteConfig::RemoteConfig(World& world, std::unique_ptr<ConfigTransport> transport,
                           std::string url, std::function<int64_t()> nowMs)
    : world_(&world),
      transport_(transport ? std::move(transport) : std::make_unique<NoNetworkTransport>()),
      url_(std::move(url)),
      nowMs_(nowMs ? std::move(nowMs) : wallClockMs) {
  // Tested before this service joins the list, or of() would find this very object. With two
  // services for one world, of() returns the one registered first while it lives.
  if (of(world)) Log::error("A second RemoteConfig for one world is not the one the game uses");
  liveServices().push_back(this);
  world.addSystem(this);
}

RemoteConfig::~RemoteConfig() {
  // The world is used here, so it must outlive the service.
  world_->removeSystem(this);
  std::erase(liveServices(), this);
  // Continuations that are still due can no longer run.
  for (Fetch& f : fetches_)
    f.task->finish(TaskStatus::Canceled, "the remote-config service is gone");
}

RemoteConfig* RemoteConfig::of(const World& world) {
  for (RemoteConfig* s : liveServices())
    if (s->world_ == &world) return s;
  return nullptr;
}

std::shared_ptr<ConfigTask> RemoteConfig::newTask() {
  auto task = std::make_shared<ConfigTask>();
  task->queue_ = due_;
  return task;
}

// No continuation exists yet, so finish() queues nothing; ContinueWithOnMainThread queues the task
// once the caller adds one.
std::shared_ptr<ConfigTask> RemoteConfig::endedTask(TaskStatus status, std::string error) {
  std::shared_ptr<ConfigTask> task = newTask();
  task->finish(status, std::move(error));
  return task;
}

std::shared_ptr<ConfigTask> RemoteConfig::CheckAndFixDependenciesAsync() {
  std::shared_ptr<ConfigTask> task = newTask();
  task->Result = DependencyStatus::Available;
  task->finish(TaskStatus::RanToCompletion, {});
  return task;
}

std::shared_ptr<ConfigTask> RemoteConfig::SetDefaultsAsync(
    const std::map<std::string, ConfigValue>& defaults) {
  // Replaces the earlier defaults as a whole instead of merging. The copies are then restamped,
  // since a newly built ConfigValue counts as StaticValue.
  defaults_ = defaults;
  for (auto& [key, value] : defaults_) value.Source = ValueSource::DefaultValue;
  return endedTask(TaskStatus::RanToCompletion);
}

std::shared_ptr<ConfigTask> RemoteConfig::FetchAsync(double maxCacheAgeSeconds) {
  const int64_t now = nowMs_();
  // The age runs from the last successful fetch: 12 hours gives a limit of 43,200,000 ms, and 0
  // skips the test. This path leaves info_ and the throttle alone.
  if (fetchedValid_ && maxCacheAgeSeconds > 0 &&
      now - info_.FetchTime < static_cast<int64_t>(maxCacheAgeSeconds * 1000)) {
    return endedTask(TaskStatus::RanToCompletion);  // the cached values are fresh enough
  }
  // With the default 60 s, a fetch started at 1,000,000 ms makes one at 1,030,000 fail, as 30,000
  // < 60,000, and ThrottledEndTime becomes 1,060,000.
  if (lastServerFetchMs_ && now - *lastServerFetchMs_ < throttleMs_) {
    info_.LastFetchStatus = FetchStatus::Failure;
    info_.LastFetchFailureReason = FetchFailureReason::Throttled;
    info_.ThrottledEndTime = *lastServerFetchMs_ + throttleMs_;
    return endedTask(TaskStatus::Faulted, "fetch throttled");
  }
  // Counted from the start of the fetch, so one that later fails still holds back the next.
  lastServerFetchMs_ = now;
  info_.LastFetchStatus = FetchStatus::Pending;
  info_.ThrottledEndTime = 0;
  // Even a request that fails at once goes on the list, so its task ends in endOfFrame and not
  // inside this call.
  Fetch fetch{url_.empty() ? NoNetworkTransport().get(url_) : transport_->get(url_), newTask()};
  std::shared_ptr<ConfigTask> task = fetch.task;
  fetches_.push_back(std::move(fetch));
  return task;
}

std::shared_ptr<ConfigTask> RemoteConfig::ActivateAsync() {
  // Copied, not moved, because a later fetch within the cache age relies on fetched_. The whole
  // map is replaced, so a key the new answer lacks falls back to its default. With nothing
  // fetched, active_ stays and the task still succeeds.
  if (fetchedValid_) active_ = fetched_;
  return endedTask(TaskStatus::RanToCompletion);
}

std::shared_ptr<ConfigTask> RemoteConfig::FetchAndActivateAsync() {
  std::shared_ptr<ConfigTask> done = newTask();
  // Fresh cached values come this way too, through a task that has already ended. A throttled or
  // failed fetch passes its status and message on, and nothing is activated.
  FetchAsync(kDefaultCacheSeconds)->ContinueWithOnMainThread([this, done](ConfigTask& fetched) {
    if (fetched.IsFaulted() || fetched.IsCanceled()) {
      done->finish(fetched.Status(), fetched.Error());
      return;
    }
    // The values are switched inside the call, so the returned task can be dropped.
    ActivateAsync();
    done->finish(TaskStatus::RanToCompletion, {});
  });
  return done;
}

ConfigValue RemoteConfig::GetValue(const std::string& key) const {
  if (auto it = active_.find(key); it != active_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return ConfigValue();
}

std::optional<std::string> RemoteConfig::readValues(const std::string& body,
                                                    std::map<std::string, ConfigValue>& out) const {
  std::string error;
  std::optional<Json> parsed = Json::parse(body, &error);
  if (!parsed) return "the answer is not JSON (" + error + ")";
  if (!parsed->isObject()) return std::string("the answer is not a JSON object");
  for (const Json::Member& m : parsed->members()) {
    ConfigValue value;
    if (m.value.isBool()) {
      value = ConfigValue(m.value.asBool());
    } else if (m.value.isNumber()) {
      value = ConfigValue(m.value.asDouble());
    } else if (m.value.isString()) {
      value = ConfigValue(m.value.asString());
    } else {
      return "the value of " + Json(m.key).brief() + " is neither a boolean, a number nor a string";
    }
    // One mismatch refuses the whole answer: a default of false (index 0) against a fetched 1
    // (index 1) fails. Keys without a default may have any of the three types.
    if (auto d = defaults_.find(m.key);
        d != defaults_.end() && d->second.data().index() != value.data().index()) {
      return "the value of " + Json(m.key).brief() + " is " + typeName(value.data()) +
             ", its default " + typeName(d->second.data());
    }
    value.Source = ValueSource::RemoteValue;
    out[m.key] = std::move(value);
  }
  return std::nullopt;
}

void RemoteConfig::finishFetch(Fetch& fetch) {
  std::string why;
  // Filled apart from fetched_, so an answer that turns out bad halfway leaves the earlier values
  // whole.
  std::map<std::string, ConfigValue> values;
  if (!fetch.request->ok()) {
    why = fetch.request->error().empty() ? "the request failed" : fetch.request->error();
  } else if (std::optional<std::string> bad = readValues(fetch.request->body(), values)) {
    why = *bad;
  }
  if (!why.empty()) {
    // A failure keeps fetched_ and FetchTime, so earlier values can still be activated and their
    // cache age runs on.
    info_.LastFetchStatus = FetchStatus::Failure;
    info_.LastFetchFailureReason = FetchFailureReason::Error;
    fetch.task->finish(TaskStatus::Faulted, url_.empty()
                                                ? "remote config: no address is set, " + why
                                                : "remote config from " + url_ + ": " + why);
    return;
  }
  fetched_ = std::move(values);
  fetchedValid_ = true;
  info_.LastFetchStatus = FetchStatus::Success;
  info_.FetchTime = nowMs_();
  fetch.task->finish(TaskStatus::RanToCompletion, {});
}

void RemoteConfig::endOfFrame() {
  transport_->poll();
  for (size_t i = 0; i < fetches_.size();) {
    if (fetches_[i].request->isDone()) {
      // Taken off the list before it is finished. The index stays put, because erase() moves the
      // next entry into this slot.
      Fetch done = std::move(fetches_[i]);
      fetches_.erase(fetches_.begin() + static_cast<std::ptrdiff_t>(i));
      finishFetch(done);
    } else {
      ++i;
    }
  }
  // Continuations may end further tasks (and add to the list): run until none is due. Those
  // added by a continuation of this pass run in the same pass, still on the main thread.
  while (!due_->empty()) {
    std::shared_ptr<ConfigTask> task = due_->front();
    due_->erase(due_->begin());
    // Moved out so that a continuation may add another to this same task without changing the list
    // being walked; the task is then queued again.
    auto next = std::move(task->next_);
    task->next_.clear();
    for (auto& [call, then] : next) {
      call(*task);
      // Ends as completed even when `task` faulted, so a fault does not travel down a chain; each
      // continuation has to check the status it is given.
      then->finish(TaskStatus::RanToCompletion, {});
    }
  }
}

}  // namespace lr
