#pragma once
// The store's in-app review flow, with the shape of a store review API: a review manager
// requests the flow (answering review information or an error code) and launches it with that
// information (answering an error code). Both complete asynchronously, on the main thread at
// the end of a frame:
//
//   lr::ReviewManager manager(world);
//   auto request = manager.RequestReviewFlow();
//   co_await lr::until(request);
//   if (request->Error() == lr::ReviewErrorCode::NoError) {
//     auto launch = manager.LaunchReviewFlow(request->GetResult());
//     co_await lr::until(launch);
//   }
//
// There is no store here. On the desktop a launch shows a small "rate this game" dialog and
// completes when the player closes it; headless it completes after a short delay. As with the
// real flow, the game learns nothing of what the player chose. Errors are configurable
// (ReviewFill) so a request or a launch can fail with a named code.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/json.h"
#include "platform/engine/routine.h"
#include "platform/engine/world.h"

namespace lr {

enum class ReviewErrorCode {
  NoError = 0,
  ErrorUnknown,
  ServiceUnavailable,
  NetworkError,
  InvalidRequest,
  LaunchRefused,
};
const char* nameOf(ReviewErrorCode code);
std::optional<ReviewErrorCode> reviewErrorCodeNamed(std::string_view name);

struct ReviewFill {
  ReviewErrorCode request = ReviewErrorCode::NoError;
  ReviewErrorCode launch = ReviewErrorCode::NoError;
  // From {"request": "NetworkError", "launch": "NoError"}; members may be left out.
  static std::optional<ReviewFill> fromJson(const Json& value, std::string* error);
  Json toJson() const;
};

// What a request answers: valid only when the request ended without an error.
class ReviewInfo {
 public:
  bool valid() const { return valid_; }

 private:
  friend class StoreReview;
  bool valid_ = false;
};

class ReviewOperation : public AsyncOperation {
 public:
  ReviewErrorCode Error() const { return error_; }
  const ReviewInfo& GetResult() const { return info_; }

 private:
  friend class StoreReview;
  ReviewErrorCode error_ = ReviewErrorCode::NoError;
  ReviewInfo info_;
};

class ReviewDialog;

// The platform's review service; the game reaches it through ReviewManager.
class StoreReview final : public System {
 public:
  static constexpr double kAnswerSeconds = 0.3;

  // `showDialog`: a launch shows the dialog and waits for it to close (the desktop).
  StoreReview(World& world, ReviewFill fill, bool showDialog);
  ~StoreReview() override;
  StoreReview(const StoreReview&) = delete;
  StoreReview& operator=(const StoreReview&) = delete;

  static StoreReview* of(const World& world);

  std::shared_ptr<ReviewOperation> request();
  std::shared_ptr<ReviewOperation> launch(const ReviewInfo& info);

  // An operation that has already ended with ServiceUnavailable.
  static std::shared_ptr<ReviewOperation> unavailable();

  ReviewFill& fill() { return fill_; }
  // Whether the rate dialog is up; closing it ends its launch.
  bool dialogShowing() const;
  bool closeDialog();
  int requests() const { return requests_; }
  int launches() const { return launches_; }

  void endOfFrame() override;

 private:
  struct Pending {
    double at;
    std::shared_ptr<ReviewOperation> op;
    ReviewErrorCode error;
    bool info;
  };
  World* world_;
  ReviewFill fill_;
  bool showDialog_;
  std::vector<Pending> pending_;
  std::unique_ptr<ReviewDialog> dialog_;
  std::shared_ptr<ReviewOperation> dialogLaunch_;
  int requests_ = 0;
  int launches_ = 0;
};

// A review manager over the world's review service. With none, every operation ends at once
// with ServiceUnavailable.
class ReviewManager {
 public:
  explicit ReviewManager(World& world) : service_(StoreReview::of(world)) {}
  std::shared_ptr<ReviewOperation> RequestReviewFlow();
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info);

 private:
  StoreReview* service_;
};

}  // namespace lr
