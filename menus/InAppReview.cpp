/*
 * Chains two routines: the first asks for review information and stores it, the second launches
 * the review with it and clears it.
 */
#include "menus/InAppReview.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

void InAppReview::describe(lr::TypeBuilder<InAppReview>&) {}

void InAppReview::onEnable() { startRoutine(requestFlowOperationRoutine()); }

lr::Routine InAppReview::requestFlowOperationRoutine() {
  lr::Log::info("requestFlowOperationRoutine");
  // Kept in a member because the launch routine uses it after this routine has ended.
  _myReviewManager = std::make_unique<lr::ReviewManager>(world());
  std::shared_ptr<lr::ReviewOperation> request = _myReviewManager->RequestReviewFlow();
  co_await lr::until(request);
  if (request->Error() != lr::ReviewErrorCode::NoError) {
    lr::Log::info(std::string("review info error: ") + lr::nameOf(request->Error()));
    co_return;
  }
  _myPlayReviewInfo = request->GetResult();
  // Started only once the information is stored, since the launch dereferences it without a check.
  startRoutine(launchFlowOperationRoutine());
}

lr::Routine InAppReview::launchFlowOperationRoutine() {
  lr::Log::info("launchFlowOperationRoutine");
  std::shared_ptr<lr::ReviewOperation> launch =
      _myReviewManager->LaunchReviewFlow(*_myPlayReviewInfo);
  co_await lr::until(launch);
  // Dropped before the error check, so a failed launch does not keep it either.
  _myPlayReviewInfo.reset();
  if (launch->Error() != lr::ReviewErrorCode::NoError)
    lr::Log::info(std::string("review launch error: ") + lr::nameOf(launch->Error()));
}
