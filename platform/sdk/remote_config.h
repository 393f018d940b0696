#pragma once
// The remote-configuration service: values by key that the game reads, with defaults that hold
// until values fetched from a server have been activated. It keeps the operations and answers
// of a remote-config SDK (defaults, fetch with a maximum cache age, activate, last-fetch
// information, a value by key), so game code written against such an SDK reads the same:
//
//   auto& config = *lr::RemoteConfig::of(world);
//   config.SetDefaultsAsync({{"flag", lr::ConfigValue(false)}});
//   config.FetchAsync(0)->ContinueWithOnMainThread([](lr::ConfigTask& t) { ... });
//   bool on = config.GetValue("flag").BooleanValue();
//
// The values come as one JSON object of booleans, numbers and strings from an address, through
// a ConfigTransport (the HTTP client, or one that has no network). Every answer — the end of a
// task and its continuations — is delivered on the main thread, at the end of a frame, never
// inside the call that asked for it.
//
// A fetch fails, keeping the values in force, when the transport fails, when the body is not a
// JSON object of such values, or when a value's type differs from its default's. A fetch
// started before the throttling interval since the previous one has passed fails as
// throttled, without touching the network. Fetched values are kept in memory only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/routine.h"
#include "platform/engine/world.h"

namespace lr {

// ---- transport ----

class ConfigRequest : public AsyncOperation {
 public:
  // Ends the request; an empty `error` is a success with `body`.
  void finish(std::string body, std::string error) {
    body_ = std::move(body);
    error_ = std::move(error);
    complete();
  }
  bool ok() const { return isDone() && error_.empty(); }
  const std::string& body() const { return body_; }
  const std::string& error() const { return error_; }

 private:
  std::string body_;
  std::string error_;
};

// Fetches the text at an address. The request completes on the main thread (or at once).
class ConfigTransport {
 public:
  virtual ~ConfigTransport() = default;
  virtual std::shared_ptr<ConfigRequest> get(const std::string& url) = 0;
  // Called once a frame, before the service takes the requests that are done.
  virtual void poll() {}
};

// No network: every request fails at once with "no network".
class NoNetworkTransport final : public ConfigTransport {
 public:
  std::shared_ptr<ConfigRequest> get(const std::string& url) override;
};

// ---- values and answers ----

enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

class ConfigValue {
 public:
  using Data = std::variant<bool, double, std::string>;
  ConfigValue() = default;  // a static value: false, 0, ""
  ConfigValue(bool v) : data_(v) {}
  ConfigValue(double v) : data_(v) {}
  ConfigValue(int v) : data_(static_cast<double>(v)) {}
  ConfigValue(const char* v) : data_(std::string(v)) {}
  ConfigValue(std::string v) : data_(std::move(v)) {}

  // A boolean as is; "true"/"1" strings and non-zero numbers read true.
  bool BooleanValue() const;
  double DoubleValue() const;
  std::string StringValue() const;
  ValueSource Source = ValueSource::StaticValue;
  const Data& data() const { return data_; }

 private:
  Data data_ = false;
};

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableMissing,
  UnavailableOther
};
const char* nameOf(DependencyStatus status);

enum class FetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
  // Before any fetch: a failure for reason Invalid, at time 0.
  FetchStatus LastFetchStatus = FetchStatus::Failure;
  FetchFailureReason LastFetchFailureReason = FetchFailureReason::Invalid;
  // Milliseconds since the Unix epoch of the last successful fetch; 0 for none.
  int64_t FetchTime = 0;
  // While throttled: when fetches are allowed again (same clock); 0 otherwise.
  int64_t ThrottledEndTime = 0;
};

enum class TaskStatus { Running, RanToCompletion, Faulted, Canceled };

// An asynchronous answer. Its continuations run on the main thread once it has ended.
class ConfigTask : public AsyncOperation, public std::enable_shared_from_this<ConfigTask> {
 public:
  using Queue = std::vector<std::shared_ptr<ConfigTask>>;
  TaskStatus Status() const { return status_; }
  bool IsCompleted() const { return status_ != TaskStatus::Running; }
  bool IsFaulted() const { return status_ == TaskStatus::Faulted; }
  bool IsCanceled() const { return status_ == TaskStatus::Canceled; }
  const std::string& Error() const { return error_; }
  // Set by the dependency check.
  DependencyStatus Result = DependencyStatus::Available;

  // Calls `next` once this task has ended (at the end of a frame, even if it has already
  // ended); the returned task ends when `next` has run.
  std::shared_ptr<ConfigTask> ContinueWithOnMainThread(std::function<void(ConfigTask&)> next);

 private:
  friend class RemoteConfig;
  // Ends a running task and queues its continuations; no effect on an ended one.
  void finish(TaskStatus status, std::string error);
  // The service's list of tasks whose continuations are due; gone with the service.
  std::weak_ptr<Queue> queue_;
  TaskStatus status_ = TaskStatus::Running;
  std::string error_;
  std::vector<std::pair<std::function<void(ConfigTask&)>, std::shared_ptr<ConfigTask>>> next_;
};

// ---- the service ----

class RemoteConfig final : public System {
 public:
  static constexpr double kDefaultThrottleSeconds = 60;
  // The cache age FetchAndActivateAsync accepts: values fetched within it are activated as
  // they are, without asking the server again.
  static constexpr double kDefaultCacheSeconds = 12 * 3600;

  // Joins `world`'s loop; fetches go to `url` through `transport` (an empty url fails them as
  // "no network"). `nowMs`: wall-clock milliseconds since the epoch (tests pass their own).
  RemoteConfig(World& world, std::unique_ptr<ConfigTransport> transport, std::string url,
               std::function<int64_t()> nowMs = {});
  ~RemoteConfig() override;
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  // The service of `world`, or nullptr.
  static RemoteConfig* of(const World& world);

  std::shared_ptr<ConfigTask> CheckAndFixDependenciesAsync();
  std::shared_ptr<ConfigTask> SetDefaultsAsync(const std::map<std::string, ConfigValue>& defaults);
  // Fetched values younger than `maxCacheAgeSeconds` are taken as they are; otherwise the
  // server is asked (0: always ask). Fetched values are not in force until activated.
  std::shared_ptr<ConfigTask> FetchAsync(double maxCacheAgeSeconds);
  std::shared_ptr<ConfigTask> ActivateAsync();
  // A fetch with the default cache age, then activation of what it brought.
  std::shared_ptr<ConfigTask> FetchAndActivateAsync();

  const ConfigInfo& Info() const { return info_; }
  // The activated remote value, else the default, else a static false.
  ConfigValue GetValue(const std::string& key) const;

  // Minimum time between two fetches that reach the server.
  void setThrottleSeconds(double seconds) { throttleMs_ = static_cast<int64_t>(seconds * 1000); }
  const std::string& url() const { return url_; }

  // Ends tasks whose work is done and runs their continuations.
  void endOfFrame() override;

 private:
  struct Fetch {
    std::shared_ptr<ConfigRequest> request;
    std::shared_ptr<ConfigTask> task;
  };
  std::shared_ptr<ConfigTask> newTask();
  std::shared_ptr<ConfigTask> endedTask(TaskStatus status, std::string error = {});
  void finishFetch(Fetch& fetch);
  // Why `body` cannot be taken as fetched values; nullopt when it can (then they are in `out`).
  std::optional<std::string> readValues(const std::string& body,
                                        std::map<std::string, ConfigValue>& out) const;

  World* world_;
  std::unique_ptr<ConfigTransport> transport_;
  std::string url_;
  std::function<int64_t()> nowMs_;
  int64_t throttleMs_ = static_cast<int64_t>(kDefaultThrottleSeconds * 1000);
  std::optional<int64_t> lastServerFetchMs_;
  std::map<std::string, ConfigValue> defaults_, fetched_, active_;
  bool fetchedValid_ = false;
  ConfigInfo info_;
  std::vector<Fetch> fetches_;
  // Tasks that ended with continuations still to run.
  std::shared_ptr<ConfigTask::Queue> due_ = std::make_shared<ConfigTask::Queue>();
};

}  // namespace lr
