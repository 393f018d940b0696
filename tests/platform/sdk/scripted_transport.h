#pragma once
// A remote-config transport whose answers the test decides: each request is kept open until
// the test answers it (or answered at once with a preset answer), so a test can look at the
// state while a fetch is in flight.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/remote_config.h"

namespace lr::test {

class ScriptedTransport final : public ConfigTransport {
 public:
  struct Answer {
    std::string body;
    std::string error;  // empty: success
  };
  struct Shared {
    std::optional<Answer> preset;  // answers every request at once when set
    std::vector<std::string> urls;
    std::vector<std::shared_ptr<ConfigRequest>> open;
    // Answers the oldest open request.
    void answer(Answer a) {
      if (open.empty()) return;
      open.front()->finish(std::move(a.body), std::move(a.error));
      open.erase(open.begin());
    }
  };

  explicit ScriptedTransport(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  // A transport that answers every request with `body` (or fails with `error`).
  static std::unique_ptr<ScriptedTransport> answering(std::string body, std::string error = {}) {
    auto shared = std::make_shared<Shared>();
    shared->preset = Answer{std::move(body), std::move(error)};
    return std::make_unique<ScriptedTransport>(shared);
  }

  std::shared_ptr<ConfigRequest> get(const std::string& url) override {
    shared_->urls.push_back(url);
    auto request = std::make_shared<ConfigRequest>();
    if (shared_->preset) {
      request->finish(shared_->preset->body, shared_->preset->error);
    } else {
      shared_->open.push_back(request);
    }
    return request;
  }

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace lr::test
