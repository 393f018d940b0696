/*
 * Pairs a ConfigRequest with the HTTP request that serves it and keeps both in pending_ until
 * poll() sees the download done. poll() then passes on either the body or the error text and drops
 * the pair.
 */
#include "platform/sdk/http_config_transport.h"

#include <algorithm>

#include "platform/sdk/http_client.h"

namespace lr {

std::shared_ptr<ConfigRequest> HttpConfigTransport::get(const std::string& url) {
  auto answer = std::make_shared<ConfigRequest>();
  pending_.emplace_back(HttpClient::get(*world_).request(url, HttpKind::Descriptor), answer);
  poll();  // a refused address ends at once
  return answer;
}

void HttpConfigTransport::poll() {
  std::erase_if(pending_, [](const auto& entry) {
    const auto& [http, answer] = entry;
    if (!http->isDone()) return false;
    answer->finish(http->ok() ? http->body() : std::string(),
                   http->ok() ? std::string() : http->error());
    return true;
  });
}

}  // namespace lr
