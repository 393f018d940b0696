#pragma once
// HTTP GET for the game: libcurl on worker threads, answers handed over on the main thread.
// A request is an AsyncOperation that a routine awaits; it completes in the frame in which the
// world's HttpClient takes the answer from its workers, never from another thread.
//
//   auto request = lr::HttpClient::get(world()).request(url, lr::HttpKind::Descriptor);
//   co_await lr::until(request);
//   if (!request->ok()) lr::Log::error("download failed: " + request->error());
//
// Only http:// and https:// addresses are fetched, redirects included. Every failure (a
// refused connection, a timeout, an HTTP status of 400 or above, a body cut short or over the
// cap) ends the request with an error text and no body.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/engine/url.h"

namespace lr {

class World;

struct HttpLimits {
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 20000;
  size_t maxBodyBytes = 1 << 20;
  long maxRedirects = 3;

  // A JSON descriptor or version file: a few kilobytes in practice.
  static HttpLimits descriptor() { return {5000, 15000, 256 * 1024, 3}; }
  // An icon image: PNG or JPEG of a few hundred pixels a side.
  static HttpLimits icon() { return {5000, 20000, 2 * 1024 * 1024, 3}; }
};

// What is fetched, for its limits: a JSON descriptor (or version file) or an icon image.
enum class HttpKind { Descriptor, Icon };

class HttpRequest : public AsyncOperation {
 public:
  explicit HttpRequest(std::string url) : url_(std::move(url)) {}
  const std::string& url() const { return url_; }
  // Done without an error.
  bool ok() const { return isDone() && error_.empty(); }
  // Empty while running and on success.
  const std::string& error() const { return error_; }
  // The HTTP status of the last response (0 when none came).
  long status() const { return status_; }
  // The received body; empty on failure.
  const std::string& body() const { return body_; }

 private:
  friend class HttpClient;
  std::string url_;
  std::string error_;
  std::string body_;
  long status_ = 0;
};

// The world's HTTP client: a component on an object that survives scene loads. Destroying it
// (or the world) cancels the transfers in flight and joins its workers; their requests end
// with the error "cancelled".
class HttpClient : public Component {
  LR_COMPONENT(HttpClient)

  // The world's client, created on first use.
  static HttpClient& get(World& world);

  HttpClient();
  ~HttpClient() override;

  std::shared_ptr<HttpRequest> request(std::string url, HttpLimits limits);
  // With the client's limits for that kind (HttpLimits::descriptor() and ::icon() unless set).
  std::shared_ptr<HttpRequest> request(std::string url, HttpKind kind);
  const HttpLimits& limits(HttpKind kind) const;
  void setLimits(HttpKind kind, HttpLimits limits);
  // Requests sent and not yet handed back.
  size_t pending() const;

  // Hands finished answers to their requests (the main thread's fixed point).
  void update() override;
  void onDestroy() override;

  static void describe(TypeBuilder<HttpClient>&) {}

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  HttpLimits descriptorLimits_ = HttpLimits::descriptor();
  HttpLimits iconLimits_ = HttpLimits::icon();
};

}  // namespace lr
