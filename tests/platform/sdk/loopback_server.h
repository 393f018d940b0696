#pragma once
// A web server on 127.0.0.1 for the tests, on a free port, serving canned answers by path and
// counting requests. Answers can be slow, cut short or of any status.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace lr::test {

struct Reply {
  int status = 200;
  std::string body;
  std::string type = "application/octet-stream";
  int delayMs = 0;
  // Announces the whole body but sends only its first half, then closes the connection.
  bool truncate = false;
};

class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      Reply reply;
      {
        std::lock_guard lock(mutex_);
        ++hits_[req.path];
        if (auto r = redirects_.find(req.path); r != redirects_.end()) {
          res.set_redirect(r->second);
          return;
        }
        auto it = replies_.find(req.path);
        if (it == replies_.end()) {
          res.status = 404;
          res.set_content("no such file", "text/plain");
          return;
        }
        reply = it->second;
      }
      if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
      res.status = reply.status;
      if (!reply.truncate) {
        res.set_content(reply.body, reply.type.c_str());
        return;
      }
      const std::string body = reply.body;
      res.set_content_provider(body.size(), reply.type.c_str(),
                               [body](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset == 0) sink.write(body.data(), body.size() / 2);
                                 return offset == 0 ? true : false;
                               });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the loop runs would be lost and leave the thread in accept() for ever.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    server_.stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Answers a redirect to `location` (any text, any scheme).
  void redirect(const std::string& path, const std::string& location) {
    std::lock_guard lock(mutex_);
    redirects_[path] = location;
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void serve(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
  }
  void serve(const std::string& path, std::string body) {
    serve(path, Reply{200, std::move(body), "application/octet-stream", 0, false});
  }
  void remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    replies_.erase(path);
  }
  int hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::map<std::string, int> hits_;
  std::map<std::string, std::string> redirects_;
};

// An address where nothing listens: the connection is refused.
inline std::string refusedUrl(const std::string& path) { return "http://127.0.0.1:1" + path; }

}  // namespace lr::test
