#pragma once
// Runs the store's in-app review flow every time its object is enabled: a request, then, if
// it brought review information, a launch. Errors are only logged with their code's name; the
// game learns nothing else of the flow.

#include <memory>
#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/sdk/store_review.h"

class InAppReview : public lr::Component {
  LR_COMPONENT(InAppReview)

  static void describe(lr::TypeBuilder<InAppReview>& t);

  void onEnable() override;

  bool holdsReviewInfo() const { return _myPlayReviewInfo.has_value(); }

 private:
  lr::Routine requestFlowOperationRoutine();
  lr::Routine launchFlowOperationRoutine();

  std::unique_ptr<lr::ReviewManager> _myReviewManager;
  std::optional<lr::ReviewInfo> _myPlayReviewInfo;
};
