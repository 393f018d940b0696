// The store review stand-in: its answers, the desktop's rating dialog, and the attribution
// file's records.

#include "platform/sdk/store_review.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/file_io.h"
#include "platform/engine/log.h"
#include "platform/sdk/attribution.h"
#include "platform/ui/ui.h"
#include "tests/platform/engine/temp_dir.h"

namespace lr {
namespace {

class StoreReviewTest : public ::testing::Test {
 protected:
  StoreReviewTest() { Log::setStderrEnabled(false); }
  ~StoreReviewTest() override { Log::setStderrEnabled(true); }
  // Nothing moves unless the world is ticked: run(10) advances it by 0.5 in ten steps, run(100) by
  // 5.
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world_.tick(0.05);
  }
  World world_;
};

TEST_F(StoreReviewTest, OnTheDesktopALaunchEndsWhenThePlayerClosesTheDialog) {
  // With true as the last argument a launch waits for the dialog; the next test passes false and
  // expects none.
  StoreReview review(world_, ReviewFill{}, true);
  ReviewManager manager(world_);
  auto request = manager.RequestReviewFlow();
  EXPECT_FALSE(request->isDone());  // never inside the call
  run(10);
  ASSERT_TRUE(request->isDone());
  ASSERT_EQ(request->Error(), ReviewErrorCode::NoError);
  auto launch = manager.LaunchReviewFlow(request->GetResult());
  run(100);
  EXPECT_FALSE(launch->isDone()) << "waits for the player";
  EXPECT_TRUE(review.dialogShowing());
  GameObject* notNow = world_.find("StoreReview.Dialog/Panel/NotNow");
  ASSERT_NE(notNow, nullptr);
  EXPECT_TRUE(notNow->getComponent<Button>()->click());
  run(1);
  EXPECT_TRUE(launch->isDone());
  EXPECT_EQ(launch->Error(), ReviewErrorCode::NoError);
  EXPECT_FALSE(review.dialogShowing());
  // The dialog counts as closed one tick before its object is looked up, so the lookup gets a
  // further tick.
  run(1);
  EXPECT_EQ(world_.find("StoreReview.Dialog"), nullptr);
}

TEST_F(StoreReviewTest, AnswersWithTheConfiguredCodesAndRefusesInformationItDidNotGive) {
  StoreReview review(world_, ReviewFill{ReviewErrorCode::NetworkError, ReviewErrorCode::NoError},
                     false);
  ReviewManager manager(world_);
  auto request = manager.RequestReviewFlow();
  run(10);
  EXPECT_EQ(request->Error(), ReviewErrorCode::NetworkError);
  EXPECT_FALSE(request->GetResult().valid());
  // The launch is configured to succeed, yet the invalid information from the failed request
  // decides the answer.
  auto launch = manager.LaunchReviewFlow(request->GetResult());
  run(10);
  EXPECT_EQ(launch->Error(), ReviewErrorCode::InvalidRequest);
  EXPECT_FALSE(review.dialogShowing());

  std::string error;
  // An unknown code name is refused, and the message has to mention a name that would be accepted.
  EXPECT_FALSE(ReviewFill::fromJson(*Json::parse(R"({"request": "Nope"})"), &error));
  EXPECT_NE(error.find("NetworkError"), std::string::npos) << error;
  EXPECT_FALSE(ReviewFill::fromJson(*Json::parse(R"({"launches": "NoError"})"), &error));
  EXPECT_NE(error.find("unknown review fill member"), std::string::npos) << error;
}

TEST(AttributionTest, RecordsAreAppendedAndAnUnwritableFileIsReportedOnce) {
  test::TempDir dir;
  World world;
  LogCapture log;
  Log::setStderrEnabled(false);
  {
    Attribution attribution(world, dir / "attribution.jsonl");
    AdRevenue record(AdRevenue::kSourceHouseMediation);
    record.setRevenue(0.5, "USD");
    record.setAdRevenueNetwork("HouseAds");
    record.setAdRevenueUnit("unit");
    record.setAdRevenuePlacement("menu");
    EXPECT_TRUE(attribution.trackAdRevenue(record));
    EXPECT_TRUE(attribution.trackAdRevenue(record));
    // Read while the object is still alive, so both lines must already be in the file when the
    // calls return. Equal records are not merged.
    EXPECT_EQ(*readFile(dir / "attribution.jsonl", 4096),
              record.toJson().dump() + "\n" + record.toJson().dump() + "\n");
  }
  // The directory "missing" is not created here, so the file cannot be opened.
  Attribution nowhere(world, dir / "missing" / "attribution.jsonl");
  EXPECT_FALSE(nowhere.trackAdRevenue(AdRevenue("x")));
  EXPECT_FALSE(nowhere.trackAdRevenue(AdRevenue("x")));
  size_t warnings = 0;
  // Each comparison adds 0 or 1. The capture also spans the block above, so a warning from the
  // successful writes would break the count.
  for (const LogLine& l : log.lines()) warnings += l.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 1u);
  EXPECT_TRUE(log.contains("cannot open attribution file"));
  Log::setStderrEnabled(true);
}

}  // namespace
}  // namespace lr
