// The more-apps pages against a loopback server: the first start, the version rule, the cache
// on the device, the list and the faults of the network and of the data.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/services/more_apps_fixture.h"

namespace services_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The byte-exact PNG header of a picture of `width` x `height`, with nothing after it.
std::string pngHeaderOnly(uint32_t width, uint32_t height) {
  // The checksum PNG requires, computed bit by bit. It must be right, so that the picture is
  // turned down for its dimensions and not for a damaged header.
  auto crc32 = [](const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
      crc ^= b;
      // The subtraction makes a mask without a branch: a low bit of 1 gives all ones and applies
      // the polynomial, a low bit of 0 gives zero and leaves the shifted value alone.
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  };
  // PNG stores integers with the highest byte first: 8000 is 0x1F40 and becomes the bytes 00 00 1F
  // 40.
  auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  std::string ihdr = "IHDR" + be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
  // The length 13 counts the two sizes and five further bytes, 4 + 4 + 5, without the chunk's
  // name. The checksum covers the name and the data but not the length. The result is 33 bytes.
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc32(ihdr));
}

TEST_F(MoreAppsTest, FirstStartDownloadsCachesAndListsAllButTheOwnApp) {
  publish(1, fourApps_);
  Page page = buildMain(statics_);
  // One tick is enough for the static entries, while the download is still to come. The list is
  // checked here because the downloaded entries replace it later.
  tick();
  EXPECT_THAT(page.titles(), ElementsAre("Static One", "Static Two"));
  EXPECT_TRUE(page.button->activeSelf());
  ASSERT_TRUE(settle());

  EXPECT_THAT(page.titles(), ElementsAre("Canyon Climb", "Ferry Captain", "City Bus Pro"));
  EXPECT_EQ(page.view->ItemCount(), 3);
  EXPECT_TRUE(log_.contains("MoreAppsPage: Descriptor downloaded"));
  EXPECT_TRUE(log_.contains("MoreAppsPage: First time file load"));
  // The descriptor is cached as downloaded; icons by list position, the own app's too.
  const auto files = cacheFiles();
  EXPECT_EQ(files.at("MoreAppsOlvane.json"), descriptor(1, fourApps_));
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(files.at("OldMoreAppIcon_" + std::to_string(i) + ".png"), icon(i));
  // One descriptor and four icons: nothing else, such as a temporary file, may remain in the
  // folder.
  EXPECT_EQ(files.size(), 5u);
  // The icons are shown as decoded sprites of 40 pixels per unit.
  const auto sprite = page.entry(0)->icon->sprite();
  // The checks below dereference the sprite, so a missing one has to end the test here.
  ASSERT_TRUE(sprite);
  EXPECT_FALSE(sprite->placeholder());
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 40);
  EXPECT_EQ(sprite->texture()->width(), 96);
}

TEST_F(MoreAppsTest, FirstStartWithoutNetworkShowsOnlyStaticEntriesAndWritesNothing) {
  // A refused address stands for a device that is offline; the static entries alone are enough to
  // show the button.
  Page page = build<MoreAppsHandler, MoreAppsScrollController>(refusedUrl("/apps.json"), statics_);
  ASSERT_TRUE(settle());
  EXPECT_THAT(page.titles(), ElementsAre("Static One", "Static Two"));
  EXPECT_TRUE(page.button->activeSelf());
  EXPECT_TRUE(log_.contains(lr::LogLevel::Error, "MoreAppsPage: WWW error: "));
  EXPECT_THAT(cacheFiles(), IsEmpty());
  // The static loader is gone once its entries are listed.
  EXPECT_EQ(page.root->getComponent<ItemLoader>(), nullptr);
}

// A page whose scene gives no address and no setting names one: the game has no promotion
// server, which is not a failure.
TEST_F(MoreAppsTest, WithoutAnyAddressNoCheckIsMadeAndNoErrorLogged) {
  Page page = build<MoreAppsHandler, MoreAppsScrollController>("", statics_);
  ASSERT_TRUE(settle());
  EXPECT_THAT(page.titles(), ElementsAre("Static One", "Static Two"));
  EXPECT_TRUE(page.button->activeSelf());
  // The check counts as done although no request was made, so the page does not wait for an
  // address.
  EXPECT_TRUE(page.handler->updatesChecked());
  EXPECT_TRUE(log_.contains(lr::LogLevel::Info, "MoreAppsPage: no descriptor address"));
  // Goes through the whole log, since an error from any part would make a missing address look
  // like a failure.
  for (const auto& line : log_.lines()) EXPECT_NE(line.level, lr::LogLevel::Error) << line.text;
  EXPECT_THAT(cacheFiles(), IsEmpty());
}

TEST_F(MoreAppsTest, TheSettingGivesTheAddressOnlyWhereTheSceneGivesNone) {
  publish(1, fourApps_);
  app().settings().setString("MoreAppsURL", server_.url("/apps.json"));
  Page page = build<MoreAppsHandler, MoreAppsScrollController>("", statics_);
  ASSERT_TRUE(settle());
  EXPECT_THAT(page.titles(), ElementsAre("Canyon Climb", "Ferry Captain", "City Bus Pro"));
  EXPECT_EQ(server_.hits("/apps.json"), 1);

  // Each page reads its own setting, and an address in the scene wins over it.
  app().settings().setString("MoreAppsRectangleURL", refusedUrl("/apps.json"));
  build<MoreAppsHandlerRectangle, MoreAppsScrollControllerRectangle>(server_.url("/apps.json"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(server_.hits("/apps.json"), 2);
  EXPECT_TRUE(cacheFiles().contains("MoreAppsOlvaneRectangle.json"));
}

TEST_F(MoreAppsTest, TheButtonStaysHiddenWhileTheListIsEmpty) {
  // With neither static entries nor a download there is nothing to list, unlike the offline test
  // above, where static entries bring the button up.
  Page page = build<MoreAppsHandler, MoreAppsScrollController>(refusedUrl("/apps.json"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(page.view->ItemCount(), 0);
  EXPECT_FALSE(page.button->activeSelf());
}

TEST_F(MoreAppsTest, TheSameVersionChangesNoFileAndFetchesNoIcon) {
  publish(1, fourApps_);
  buildMain();
  ASSERT_TRUE(settle());
  const auto before = cacheFiles();
  // The time stamp catches a rewrite with identical bytes, which comparing the contents alone
  // would miss.
  const auto stamp = std::filesystem::last_write_time(dataDir() / "MoreAppsOlvane.json");

  // The update check runs once per process, so a restart is needed before the second page asks the
  // server again.
  newProcess();
  log_.clear();
  Page page = buildMain();
  ASSERT_TRUE(settle());
  EXPECT_THAT(page.titles(), ElementsAre("Canyon Climb", "Ferry Captain", "City Bus Pro"));
  // The downloaded version comes first and the cached one second; equal numbers mean that the
  // cache is kept.
  EXPECT_EQ(log_.count("NewN  1OldN 1"), 1u);
  EXPECT_EQ(log_.count("MoreAppsPage: Downloaded version is not new."), 1u);
  EXPECT_EQ(cacheFiles(), before);
  EXPECT_EQ(std::filesystem::last_write_time(dataDir() / "MoreAppsOlvane.json"), stamp);
  EXPECT_EQ(server_.hits(iconPath(1, 0)), 1);  // only the first process fetched it
  EXPECT_EQ(server_.hits("/apps.json"), 2);
}

TEST_F(MoreAppsTest, WithoutLogOnTheOptionalLinesAreLeftOut) {
  publish(1, fourApps_);
  buildMain({}, /*logOn=*/false);
  ASSERT_TRUE(settle());
  newProcess();
  buildMain({}, /*logOn=*/false);
  ASSERT_TRUE(settle());
  // The log is not cleared between the two starts, so the single line shows that the first start,
  // which has no cached version to compare, writes none.
  EXPECT_EQ(log_.count("NewN  1OldN 1"), 1u);  // always written
  EXPECT_FALSE(log_.contains("Downloaded version is not new."));
  EXPECT_FALSE(log_.contains("Descriptor downloaded"));
  EXPECT_FALSE(log_.contains("First time file load"));
  EXPECT_FALSE(log_.contains("data path: "));
}

TEST_F(MoreAppsTest, ANewerDescriptorWithFewerAppsDeletesTheSurplusIconsAndRefetchesTheRest) {
  publish(1, fourApps_);
  buildMain();
  ASSERT_TRUE(settle());

  const std::vector<App> two{{"Polar Express", "com.example.polar"},
                             {"Canyon Climb", "com.example.canyonclimb"}};
  // Picture bytes depend on the position alone, so versions 1 and 2 have the same icon at
  // positions 0 and 1. The file comparisons below therefore cannot prove a refetch; the hit counts
  // on the version 2 paths do.
  publish(2, two);
  newProcess();
  log_.clear();
  Page page = buildMain();
  ASSERT_TRUE(settle());
  EXPECT_EQ(log_.count("NewN  2OldN 1"), 1u);
  EXPECT_THAT(page.titles(), ElementsAre("Polar Express", "Canyon Climb"));
  const auto files = cacheFiles();
  EXPECT_EQ(files.at("MoreAppsOlvane.json"), descriptor(2, two));
  EXPECT_EQ(files.at("OldMoreAppIcon_0.png"), icon(0));
  EXPECT_EQ(files.at("OldMoreAppIcon_1.png"), icon(1));
  // Files are named by list position. Two apps use positions 0 and 1, so 2 and 3 are left over
  // from the old list of four.
  EXPECT_FALSE(files.contains("OldMoreAppIcon_2.png"));
  EXPECT_FALSE(files.contains("OldMoreAppIcon_3.png"));
  EXPECT_EQ(server_.hits(iconPath(2, 0)), 1);
  EXPECT_EQ(server_.hits(iconPath(2, 1)), 1);

  // A third start shows the new list from the cache: one descriptor request, no icon.
  newProcess();
  Page again = buildMain();
  ASSERT_TRUE(settle());
  EXPECT_THAT(again.titles(), ElementsAre("Polar Express", "Canyon Climb"));
  // Still 1 after the third start, so the icon came from the cache.
  EXPECT_EQ(server_.hits(iconPath(2, 0)), 1);
}

TEST_F(MoreAppsTest, AFailedIconIsSkippedWhileLaterEntriesList) {
  publish(1, fourApps_);
  // Position 1 is Ferry Captain. Its entry drops out, and Longroad at position 2 is skipped as the
  // own app, which leaves positions 0 and 3.
  server_.remove(iconPath(1, 1));
  Page page = buildMain(statics_);
  ASSERT_TRUE(settle());
  EXPECT_THAT(page.titles(), ElementsAre("Canyon Climb", "City Bus Pro"));
  EXPECT_EQ(log_.count("MoreAppsPage: Failded to load image"), 1u);
  EXPECT_FALSE(cacheFiles().contains("OldMoreAppIcon_1.png"));

  // The missing icon is tried again by the next start, which then lists the entry.
  server_.serve(iconPath(1, 1), icon(1));
  newProcess();
  Page again = buildMain();
  ASSERT_TRUE(settle());
  EXPECT_THAT(again.titles(), ElementsAre("Canyon Climb", "Ferry Captain", "City Bus Pro"));
  // An icon already stored is not requested again. The missing one reaches two hits, the failed
  // request and the later good one.
  EXPECT_EQ(server_.hits(iconPath(1, 0)), 1);
  EXPECT_EQ(server_.hits(iconPath(1, 1)), 2);
}

TEST_F(MoreAppsTest, WhenEveryIconFailsTheStaticEntriesStay) {
  // The descriptor is served without publish, so all of its icon addresses answer 404.
  server_.serve("/apps.json", descriptor(1, fourApps_));
  Page page = buildMain(statics_);
  ASSERT_TRUE(settle());
  // Static entries give way when a downloaded entry can be listed, not as soon as the descriptor
  // arrives.
  EXPECT_THAT(page.titles(), ElementsAre("Static One", "Static Two"));
  // Four and not three: the own app's icon is fetched as well, although its entry would be
  // skipped.
  EXPECT_EQ(log_.count("MoreAppsPage: Failded to load image"), 4u);
}

TEST_F(MoreAppsTest, OneUpdateCheckPerProcessAndPage) {
  publish(1, fourApps_);
  Page page = buildMain();
  ASSERT_TRUE(settle());
  world().destroy(*page.root);
  // Lets the world carry out the destruction before a second page is built beside the first.
  tick();
  // Back on the screen in the same process: the cached list, no second download.
  Page back = buildMain();
  ASSERT_TRUE(settle());
  EXPECT_THAT(back.titles(), ElementsAre("Canyon Climb", "Ferry Captain", "City Bus Pro"));
  // The flag that an update check was made outlives the page object, so coming back to the screen
  // costs no request.
  EXPECT_EQ(server_.hits("/apps.json"), 1);
  // Another page keeps its own flag and cache.
  build<MoreAppsHandlerRectangle, MoreAppsScrollControllerRectangle>(server_.url("/apps.json"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(server_.hits("/apps.json"), 2);
  EXPECT_TRUE(cacheFiles().contains("MoreAppsOlvaneRectangle.json"));
}

TEST_F(MoreAppsTest, ACachedDescriptorThatDoesNotParseLeavesStaticEntriesAndNoCheck) {
  publish(1, fourApps_);
  // A cut-off descriptor is put in place before the first start, so the page finds a cache file
  // that exists but cannot be read.
  ASSERT_TRUE(lr::writeFileAtomic(dataDir() / "MoreAppsOlvane.json", "{\"Version\": "));
  Page page = buildMain(statics_);
  ASSERT_TRUE(settle());
  EXPECT_THAT(page.titles(), ElementsAre("Static One", "Static Two"));
  EXPECT_TRUE(log_.contains(lr::LogLevel::Error, "MoreAppsPage: Json parse error"));
  EXPECT_TRUE(log_.contains(lr::LogLevel::Error, "MoreAppsPage: desciptor is NULL"));
  // The server has a good descriptor, but a cache that fails to parse ends the start before any
  // request is made.
  EXPECT_EQ(server_.hits("/apps.json"), 0);
}

TEST_F(MoreAppsTest, ACachedIconThatNoLongerDecodesIsFetchedAgain) {
  publish(1, fourApps_);
  buildMain();
  ASSERT_TRUE(settle());
  // The version stays the same, so it is the failed decoding of the stored file that causes the
  // new request, not a newer descriptor.
  ASSERT_TRUE(lr::writeFileAtomic(dataDir() / "OldMoreAppIcon_0.png", "not a picture"));
  newProcess();
  Page page = buildMain();
  ASSERT_TRUE(settle());
  EXPECT_THAT(page.titles(), ElementsAre("Canyon Climb", "Ferry Captain", "City Bus Pro"));
  EXPECT_EQ(readBytes(dataDir() / "OldMoreAppIcon_0.png"), icon(0));
  EXPECT_EQ(server_.hits(iconPath(1, 0)), 2);
}

TEST_F(MoreAppsTest, ATapOpensTheStorePageWithTheIdEncoded) {
  const std::vector<App> apps{{"Odd Id", "com.example.odd&x=1 y"}};
  publish(1, apps);
  Page page = buildMain(statics_);
  // The static entry must be clicked between this tick and settle, because the download then
  // replaces it and entry(0) becomes the downloaded app.
  tick();
  ASSERT_TRUE(page.entry(0)->btn->click());  // a static entry
  ASSERT_TRUE(settle());
  ASSERT_TRUE(page.entry(0)->btn->click());
  // Both taps are kept in order. In the second id & becomes %26, = becomes %3D and the space %20;
  // left as they are, they would start another query parameter or break the address.
  EXPECT_THAT(
      app().openedURLs(),
      ElementsAre("https://store.example.com/store/apps/details?id=com.example.staticone",
                  "https://store.example.com/store/apps/details?id=com.example.odd%26x%3D1%20y"));
}

TEST_F(MoreAppsTest, TheStoreHostComesFromTheSettings) {
  // The host is given with a slash at its end, and the opened address must still have a single
  // slash before "store".
  app().settings().setString("StoreWebHost", "http://127.0.0.1:9/");
  publish(1, {{"Canyon Climb", "com.example.canyonclimb"}});
  Page page = buildMain();
  ASSERT_TRUE(settle());
  ASSERT_TRUE(page.entry(0)->btn->click());
  EXPECT_THAT(app().openedURLs(),
              ElementsAre("http://127.0.0.1:9/store/apps/details?id=com.example.canyonclimb"));
}

// ---- faults: each gives its line and leaves the cache as the last good download left it ----

struct Fault {
  const char* name;
  bool atIcon;  // the fault is at icon 1 of a newer descriptor; else at the descriptor itself
  // A null function marks the one case that needs no server reply: the test then uses a refused
  // address. The others change what the server answers at the given path.
  std::function<void(LoopbackServer&, const std::string& path)> make;
  lr::LogLevel level;
  const char* line;
};

// Naming the Reply type in the signature lets the table pass a braced list, which is then turned
// into a Reply.
void serveReply(LoopbackServer& s, const std::string& path, Reply r) {
  s.serve(path, std::move(r));
}

// Descriptor and icon faults go through the same kinds of failure, but with different limits and
// outcomes. The order of the values in a Reply matters: the timeout rows set the fourth, the
// truncated rows the fifth.
const Fault kFaults[] = {
    {"refused", false, nullptr, lr::LogLevel::Error,
     "MoreAppsPage: WWW error: Failed to connect to 127.0.0.1 port 1"},
    {"not_found", false, [](LoopbackServer& s, const std::string& p) { s.remove(p); },
     lr::LogLevel::Error, "MoreAppsPage: WWW error: The requested URL returned error: 404"},
    {"server_error", false,
     [](LoopbackServer& s, const std::string& p) {
       serveReply(s, p, {500, "oops"});
     },
     lr::LogLevel::Error, "MoreAppsPage: WWW error: The requested URL returned error: 500"},
    {"timeout", false,
     [](LoopbackServer& s, const std::string& p) {
       // The delay must outlast the client's time limit, otherwise "{}" would arrive as an
       // ordinary answer and give another line.
       serveReply(s, p, {200, "{}", "", 2500});
     },
     lr::LogLevel::Error, "MoreAppsPage: WWW error: Operation timed out"},
    {"truncated", false,
     [](LoopbackServer& s, const std::string& p) {
       serveReply(s, p, {200, std::string(400, ' ') + "{}", "application/json", 0, true});
     },
     lr::LogLevel::Error, "MoreAppsPage: WWW error: transfer closed with"},
    {"oversize", false,
     [](LoopbackServer& s, const std::string& p) {
       // One byte over the limit: 256 * 1024 is 262144, and the body has 262145. Spaces alone are
       // enough, since the size is refused before the content matters.
       serveReply(s, p, {200, std::string(256 * 1024 + 1, ' ')});
     },
     lr::LogLevel::Error, "MoreAppsPage: WWW error: the answer is larger than 262144 bytes"},
    {"not_json", false,
     [](LoopbackServer& s, const std::string& p) {
       serveReply(s, p, {200, "<html></html>"});
     },
     lr::LogLevel::Error, "MoreAppsPage: Error parsing downloaded descriptor file"},
    {"wrong_types", false,
     [](LoopbackServer& s, const std::string& p) {
       // Well-formed JSON whose version is text instead of a number, so it gets past the syntax
       // and fails on the type.
       serveReply(s, p, {200, R"({"Version": "9", "AppsList-Android": []})"});
     },
     lr::LogLevel::Error, "MoreAppsPage: Json parse error"},
    {"entry_without_id", false,
     [](LoopbackServer& s, const std::string& p) {
       serveReply(
           s, p,
           {200, R"({"Version": 9, "AppsList-Android": [{"AppTitle": "a", "IconUrl": "b"}]})"});
     },
     lr::LogLevel::Error, "MoreAppsPage: Json parse error"},
    {"icon_not_found", true, [](LoopbackServer& s, const std::string& p) { s.remove(p); },
     lr::LogLevel::Error, "MoreAppsPage: WWW error: The requested URL returned error: 404"},
    {"icon_server_error", true,
     [](LoopbackServer& s, const std::string& p) {
       serveReply(s, p, {503, "busy"});
     },
     lr::LogLevel::Error, "MoreAppsPage: WWW error: The requested URL returned error: 503"},
    {"icon_timeout", true,
     [](LoopbackServer& s, const std::string& p) {
       serveReply(s, p, {200, "x", "", 2500});
     },
     lr::LogLevel::Error, "MoreAppsPage: WWW error: Operation timed out"},
    {"icon_truncated", true,
     [](LoopbackServer& s, const std::string& p) {
       serveReply(s, p, {200, std::string(4000, 'x'), "image/png", 0, true});
     },
     lr::LogLevel::Error, "MoreAppsPage: WWW error: transfer closed with"},
    {"icon_oversize", true,
     [](LoopbackServer& s, const std::string& p) {
       // Icons have a larger limit than descriptors: 2 * 1024 * 1024 is 2097152, again exceeded by
       // one byte.
       serveReply(s, p, {200, std::string(2 * 1024 * 1024 + 1, 'x')});
     },
     lr::LogLevel::Error, "MoreAppsPage: WWW error: the answer is larger than 2097152 bytes"},
    {"icon_not_an_image", true,
     [](LoopbackServer& s, const std::string& p) {
       serveReply(s, p, {200, "GIF? no, text"});
     },
     lr::LogLevel::Error, "is not a usable image"},
    {"icon_absurd_dimensions", true,
     [](LoopbackServer& s, const std::string& p) {
       // The header is valid and no pixel data follows, so the expected line about the sizes must
       // come from the header.
       serveReply(s, p, {200, pngHeaderOnly(8000, 8000)});
     },
     lr::LogLevel::Error, "8000x8000 pixels is outside 1..1024 a side"},
};

void PrintTo(const Fault& c, std::ostream* out) { *out << c.name; }

class MoreAppsFaultTest : public MoreAppsTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(MoreAppsFaultTest, LogsItsLineAndLosesNothing) {
  const Fault& fault = GetParam();
  publish(1, fourApps_);
  buildMain();
  ASSERT_TRUE(settle());
  // The good state from version 1, against which each fault is measured.
  const auto before = cacheFiles();

  const std::vector<App> newer{{"Polar Express", "com.example.polar"},
                               {"Glacier Run", "com.example.glacier"},
                               {"Salt Flats", "com.example.saltflats"}};
  publish(2, newer);
  std::string url = server_.url("/apps.json");
  // Faults are set after publish, because they must override the good answer just served. For an
  // icon fault that is position 1 of version 2, and everything around it stays intact.
  if (fault.make == nullptr)
    url = refusedUrl("/apps.json");
  else
    fault.make(server_, fault.atIcon ? iconPath(2, 1) : std::string("/apps.json"));

  // Without a restart the new page would skip its update check and never meet the fault.
  newProcess();
  log_.clear();
  Page page = build<MoreAppsHandler, MoreAppsScrollController>(url);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(log_.contains(fault.level, fault.line)) << fault.name;

  const auto after = cacheFiles();
  // A bad descriptor is turned down as a whole: no file changes, and the old three entries are
  // listed.
  if (!fault.atIcon) {
    // The cached list stays, files and entries alike.
    EXPECT_EQ(after, before);
    EXPECT_THAT(page.titles(), ElementsAre("Canyon Climb", "Ferry Captain", "City Bus Pro"));
    return;
  }
  EXPECT_EQ(log_.count("MoreAppsPage: Failded to load image"), 1u);
  // Glacier Run at position 1 is missing, while the entry after it is still listed.
  EXPECT_THAT(page.titles(), ElementsAre("Polar Express", "Salt Flats"));
  // The failed icon's file is the old one, never the bad bytes.
  EXPECT_EQ(after.at("OldMoreAppIcon_1.png"), before.at("OldMoreAppIcon_1.png"));
  // The new list has three apps, positions 0 to 2, so the fourth old icon is deleted even though
  // another icon failed.
  EXPECT_FALSE(after.contains("OldMoreAppIcon_3.png"));
}

INSTANTIATE_TEST_SUITE_P(Faults, MoreAppsFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the variants' differences ----

TEST_F(MoreAppsTest, RectanglePageHasItsOwnCacheAndLines) {
  server_.serve("/apps.json", descriptor(1, fourApps_));
  // Only the first icon is served, so the other three give the three failure lines counted below.
  server_.serve(iconPath(1, 0), icon(0));
  Page page =
      build<MoreAppsHandlerRectangle, MoreAppsScrollControllerRectangle>(server_.url("/apps.json"));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(log_.contains("MoreAppsPageRectangle: Descriptor downloaded"));
  EXPECT_TRUE(log_.contains("MoreAppsPageRectangle: First time file load"));
  EXPECT_TRUE(log_.contains(lr::LogLevel::Info, "Something went wrong, and returned error: "));
  // This page logs a failed icon with the main page's prefix, although its other lines carry its
  // own.
  EXPECT_EQ(log_.count("MoreAppsPage: Failded to load image"), 3u);
  EXPECT_TRUE(log_.contains(iconUrl(1, 0)));
  const auto files = cacheFiles();
  EXPECT_TRUE(files.contains("MoreAppsOlvaneRectangle.json"));
  EXPECT_TRUE(files.contains("RectangleMoreAppIcon_0.png"));
  // Each entry fills the content area.
  const auto* rect = page.content->children().front()->getComponent<lr::RectTransform>();
  ASSERT_NE(rect, nullptr);
  // Anchors from (0, 0) to (1, 1) tie the entry to all sides of its parent, so it follows the
  // parent's size.
  EXPECT_EQ(rect->AnchorMin, (lr::Vec2{0, 0}));
  EXPECT_EQ(rect->AnchorMax, (lr::Vec2{1, 1}));
  EXPECT_EQ(rect->AnchoredPosition, (lr::Vec2{0, 0}));

  // Its descriptor errors are information lines with its own prefix.
  newProcess();
  log_.clear();
  build<MoreAppsHandlerRectangle, MoreAppsScrollControllerRectangle>(refusedUrl("/apps.json"));
  ASSERT_TRUE(settle());
  // No descriptor arrived, so there was no version to compare with the cached one.
  EXPECT_EQ(log_.count("NewN  1OldN 1"), 0u);
  EXPECT_TRUE(log_.contains(lr::LogLevel::Info, "MoreAppsPageRectangle: WWW error: "));
  // The same failure is an error on the main page; here it must not reach that level.
  EXPECT_FALSE(log_.contains(lr::LogLevel::Error, "WWW error"));
}

TEST_F(MoreAppsTest, NativeAdsPageListsItsOwnStaticEntryAndLogsSkips) {
  publish(1, fourApps_);
  // The static entry uses the own app's id to show that the skip applies to downloaded entries and
  // not to static ones.
  const std::vector<ItemElement> statics{{"#ff0000", "Longroad", "com.longroad.game"}};
  Page page =
      build<MoreAppsHandlerNativeAds, MoreAppsScrollControllerNativeAds, ItemLoaderNativeAds>(
          server_.url("/apps.json"), statics);
  tick();
  // A static entry of the own app is logged by its id and still listed.
  EXPECT_EQ(log_.count("com.longroad.game"), 1u);
  EXPECT_THAT(page.titles(), ElementsAre("Longroad"));
  // Checked before settle, while the static entry is the only one handled. The single line
  // expected later therefore belongs to the downloaded entry.
  EXPECT_EQ(log_.count("SamePackageName"), 0u);
  ASSERT_TRUE(settle());
  // A downloaded one is skipped with a line.
  EXPECT_THAT(page.titles(), ElementsAre("Canyon Climb", "Ferry Captain", "City Bus Pro"));
  EXPECT_EQ(log_.count("SamePackageName"), 1u);
  // The main page logs icon addresses and the ids of added entries; this page must write neither.
  EXPECT_FALSE(log_.contains(iconUrl(1, 0)));              // no address line
  EXPECT_FALSE(log_.contains("com.example.canyonclimb"));  // no id lines
  EXPECT_TRUE(cacheFiles().contains("Olvane_MoreAppsNativeAds.json"));
  EXPECT_TRUE(cacheFiles().contains("NativeAdsMoreAppIcon_3.png"));

  publish(2, fourApps_);
  newProcess();
  log_.clear();
  // No static entries are passed this time, so no loader is created and the log holds the version
  // line of the handler's own comparison.
  build<MoreAppsHandlerNativeAds, MoreAppsScrollControllerNativeAds, ItemLoaderNativeAds>(
      server_.url("/apps.json"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(log_.count("New  2Old1"), 1u);
}

TEST_F(MoreAppsTest, MainPageLogsIdsOfAddedEntries) {
  publish(1, fourApps_);
  buildMain();
  ASSERT_TRUE(settle());
  EXPECT_EQ(log_.count("com.example.canyonclimb"), 1u);
  EXPECT_EQ(log_.count("com.longroad.game"), 0u);  // skipped silently
  // Position 2 is the own app: its icon address is logged because the icon is fetched, while its
  // id is not, because no entry is added.
  EXPECT_EQ(log_.count(iconUrl(1, 2)), 1u);
}

}  // namespace
}  // namespace services_test
