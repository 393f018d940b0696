#pragma once
// The remote configuration's transport over the world's HTTP client: a fetch is one GET with the
// limits of a descriptor (a small JSON object), its answer handed to the service in the frame
// the client takes it from its worker.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/remote_config.h"

namespace lr {

class HttpRequest;
class World;

class HttpConfigTransport final : public ConfigTransport {
 public:
  explicit HttpConfigTransport(World& world) : world_(&world) {}
  std::shared_ptr<ConfigRequest> get(const std::string& url) override;
  void poll() override;

 private:
  World* world_;
  std::vector<std::pair<std::shared_ptr<HttpRequest>, std::shared_ptr<ConfigRequest>>> pending_;
};

}  // namespace lr
