// The HTTP client against a loopback server: answers arrive on the main thread's update,
// redirects are limited to http and https, other addresses are refused before any transfer,
// and destroying the client ends what is in flight.

#include "platform/sdk/http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "tests/platform/sdk/loopback_server.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class HttpClientTest : public ::testing::Test {
 protected:
  // The client belongs to the world, so a test that calls this twice gets the client its earlier
  // request went through.
  lr::HttpClient& client() { return lr::HttpClient::get(world_); }
  // Steps frames until the request is done (false after 10 s).
  bool finish(const std::shared_ptr<lr::HttpRequest>& r) {
    // The limit is real time on a clock that cannot be set back, apart from the 0.02 s the world
    // advances per frame.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!r->isDone()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      // The tick is what completes a request; waiting without it would run into the deadline.
      world_.tick(0.02);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  lr::World world_;
  lr::test::LoopbackServer server_;
};

TEST_F(HttpClientTest, TheAnswerIsHandedOverOnlyInAFrame) {
  server_.serve("/a", "hello");
  auto r = client().request(server_.url("/a"), lr::HttpKind::Descriptor);
  // However long the worker takes, the request completes in a frame of the main thread.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // No frame has run since the request was made, so it is still open although 200 ms is ample for
  // a loopback answer.
  EXPECT_FALSE(r->isDone());
  ASSERT_TRUE(finish(r));
  EXPECT_TRUE(r->ok());
  EXPECT_EQ(r->body(), "hello");
  EXPECT_EQ(r->status(), 200);
  // A request that has been handed over no longer counts as pending.
  EXPECT_EQ(client().pending(), 0u);
}

TEST_F(HttpClientTest, RedirectsAreFollowedWithinTheLimit) {
  server_.serve("/end", "arrived");
  server_.redirect("/r1", "/end");
  server_.redirect("/loop", "/loop");
  auto ok = client().request(server_.url("/r1"), lr::HttpKind::Descriptor);
  auto loop = client().request(server_.url("/loop"), lr::HttpKind::Descriptor);
  ASSERT_TRUE(finish(ok));
  ASSERT_TRUE(finish(loop));
  EXPECT_EQ(ok->body(), "arrived");
  EXPECT_THAT(loop->error(), HasSubstr("Maximum (3) redirects followed"));
  EXPECT_TRUE(loop->body().empty());
  // The first request plus three followed redirects make four hits; the fourth redirect answer
  // ends the request with the error above.
  EXPECT_EQ(server_.hits("/loop"), 4);
}

TEST_F(HttpClientTest, ARedirectToAnotherSchemeIsRefused) {
  // The redirect target is a local file, so following it would put that file's text in the body.
  server_.redirect("/file", "file:///etc/passwd");
  auto r = client().request(server_.url("/file"), lr::HttpKind::Descriptor);
  ASSERT_TRUE(finish(r));
  EXPECT_FALSE(r->ok());
  EXPECT_THAT(r->error(), HasSubstr("file"));
  EXPECT_TRUE(r->body().empty());
}

TEST_F(HttpClientTest, AddressesThatAreNotHttpAreRefusedWithoutATransfer) {
  for (const char* url : {"", "ftp://127.0.0.1/x", "file:///etc/passwd", "http://", "http:///x",
                          "/relative", "gopher://h"}) {
    auto r = client().request(url, lr::HttpKind::Icon);
    // finish() serves both a request that is already done on return and one that is completed by a
    // frame.
    ASSERT_TRUE(finish(r)) << url;
    EXPECT_THAT(r->error(), StartsWith("not an http or https address")) << url;
  }
  // The scheme is matched without regard to case.
  EXPECT_TRUE(lr::isHttpUrl("HTTPS://example.com/a"));
  EXPECT_TRUE(lr::isHttpUrl("http://127.0.0.1:8/"));
}

TEST_F(HttpClientTest, TheBodyCapIsTheKindsUnlessSet) {
  // One byte over the 100-byte cap set for icons below.
  server_.serve("/big", std::string(101, 'x'));
  client().setLimits(lr::HttpKind::Icon, {1000, 5000, 100, 3});
  auto icon = client().request(server_.url("/big"), lr::HttpKind::Icon);
  // The same address under the other kind, whose cap stays at 256 * 1024 = 262144 bytes, shows
  // that setLimits changes one kind alone.
  auto descriptor = client().request(server_.url("/big"), lr::HttpKind::Descriptor);
  ASSERT_TRUE(finish(icon));
  ASSERT_TRUE(finish(descriptor));
  EXPECT_EQ(icon->error(), "the answer is larger than 100 bytes");
  // The part received before the cap was passed is not handed over.
  EXPECT_TRUE(icon->body().empty());
  EXPECT_TRUE(descriptor->ok());
  EXPECT_EQ(client().limits(lr::HttpKind::Descriptor).maxBodyBytes, 256u * 1024);
  EXPECT_EQ(client().limits(lr::HttpKind::Icon).maxBodyBytes, 100u);
}

TEST_F(HttpClientTest, DestroyingTheClientEndsRequestsInFlight) {
  server_.serve("/slow", lr::test::Reply{200, "late", "text/plain", 1500});
  auto r = client().request(server_.url("/slow"), lr::HttpKind::Descriptor);
  world_.tick(0.02);
  // Gives the request time to reach the server, whose answer is due 1500 ms after it arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto before = std::chrono::steady_clock::now();
  // The measured time spans both the destroy call and the next tick, so the bound holds whichever
  // of them tears the client down.
  world_.destroy(client().gameObject());
  world_.tick(0.02);
  // Waiting for the slow answer would take about 1400 ms more, so staying under 1000 ms means the
  // transfer was cut off.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000));
  // The test shares ownership of the request, so its result can be read after the client is gone.
  ASSERT_TRUE(r->isDone());
  EXPECT_EQ(r->error(), "cancelled");
}

TEST(UrlEncode, KeepsUnreservedCharactersAndEncodesTheRest) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"com.example.game_2~x-y", "com.example.game_2~x-y"},
      {"a b&c=d?e#f/g", "a%20b%26c%3Dd%3Fe%23f%2Fg"},
      {"%", "%25"},
      {"\xC3\xA9", "%C3%A9"},
      {"", ""},
  };
  // Encoding goes byte by byte with upper-case hex digits: the two UTF-8 bytes of one accented
  // letter become "%C3%A9".
  for (const auto& c : cases) EXPECT_EQ(lr::urlEncode(c.in), c.out) << c.in;
  // The explicit length keeps the NUL and the "b" after it; a plain literal would end at the NUL.
  EXPECT_EQ(lr::urlEncode(std::string("a\0b", 3)), "a%00b");
}

}  // namespace
