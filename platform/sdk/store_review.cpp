/*
 * Answers review requests and launches with outcomes chosen beforehand in a ReviewFill. A call
 * returns an operation at once and normally puts it on pending_ with a due time; endOfFrame fills
 * in and completes those that are due. A launch set to succeed can show a dialog instead, and
 * joins pending_ only when that dialog closes. Launching needs the valid ReviewInfo that a
 * successful request yields, so the request comes first. ReviewManager forwards to the service, or
 * answers ServiceUnavailable immediately when it has none.
 */
#include "platform/sdk/store_review.h"

#include <algorithm>
#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/ui/ui.h"

namespace lr {

namespace {

struct CodeName {
  ReviewErrorCode code;
  const char* name;
};
// Serves both directions of the name lookup and the list in fromJson's message. A code without a
// row here would be named "ErrorUnknown" and could not be given in a fill.
constexpr CodeName kCodes[] = {
    {ReviewErrorCode::NoError, "NoError"},
    {ReviewErrorCode::ErrorUnknown, "ErrorUnknown"},
    {ReviewErrorCode::ServiceUnavailable, "ServiceUnavailable"},
    {ReviewErrorCode::NetworkError, "NetworkError"},
    {ReviewErrorCode::InvalidRequest, "InvalidRequest"},
    {ReviewErrorCode::LaunchRefused, "LaunchRefused"},
};

// Both anchors and the pivot get the same fraction, which ties the rectangle to a single point of
// its parent instead of stretching it between two.
RectTransform& place(GameObject& o, Vec2 anchor, Vec2 size) {
  auto& r = o.addComponent<RectTransform>();
  r.AnchorMin = r.AnchorMax = r.Pivot = anchor;
  r.SizeDelta = size;
  return r;
}

}  // namespace

const char* nameOf(ReviewErrorCode code) {
  for (const CodeName& c : kCodes)
    if (c.code == code) return c.name;
  return "ErrorUnknown";
}

std::optional<ReviewErrorCode> reviewErrorCodeNamed(std::string_view name) {
  for (const CodeName& c : kCodes)
    if (name == c.name) return c.code;
  return std::nullopt;
}

// Strict about what is present, lenient about what is absent: {"request": "NetworkError"} sets
// only the request and leaves launch at its default, while an unknown member refuses the whole
// fill. `error` is written only on failure.
std::optional<ReviewFill> ReviewFill::fromJson(const Json& value, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<ReviewFill> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (!value.isObject()) return fail("the review fill is a JSON object");
  ReviewFill fill;
  for (const Json::Member& m : value.members()) {
    if (m.key != "request" && m.key != "launch")
      return fail("unknown review fill member \"" + m.key + "\" (request, launch)");
    // A value that is not a string takes the same path as an unknown name, so both get the message
    // listing the accepted names.
    std::optional<ReviewErrorCode> code =
        m.value.isString() ? reviewErrorCodeNamed(m.value.asString()) : std::nullopt;
    if (!code) {
      std::string names;
      for (const CodeName& c : kCodes) names += (names.empty() ? "" : ", ") + std::string(c.name);
      return fail("\"" + m.key + "\" is one of: " + names);
    }
    (m.key == "request" ? fill.request : fill.launch) = *code;
  }
  return fill;
}

// Writes the same member names and code names that fromJson reads, so a fill survives the round
// trip.
Json ReviewFill::toJson() const {
  return Json::object({{"request", nameOf(request)}, {"launch", nameOf(launch)}});
}

// The desktop's stand-in for the store's rating sheet: five stars to pick, "Submit" and
// "Not now"; either closes it.
class ReviewDialog {
 public:
  ReviewDialog(World& world, std::function<void()> onClose) : world_(world) {
    GameObject& root = world.createObject("StoreReview.Dialog");
    world.dontDestroyOnLoad(root);
    root_ = &root;
    root.addComponent<Canvas>().SortOrder = 1001;
    root.addComponent<RectTransform>().stretchToParent();
    GameObject& panel = world.createObject("Panel", &root);
    place(panel, {0.5f, 0.5f}, {560, 300});
    panel.addComponent<Image>().setColor({0.96f, 0.96f, 0.96f, 1});
    text(panel, "Title", "Enjoying the game? Rate it", {0.5f, 0.8f}, 30);
    text(panel, "Stars", "* * * * *", {0.5f, 0.55f}, 44);
    // Both buttons run the same callback, so the caller learns that the dialog closed but not
    // which button was pressed. The first takes a copy because the second still needs it.
    button(panel, "Submit", {0.3f, 0.2f}, onClose);
    button(panel, "NotNow", {0.7f, 0.2f}, std::move(onClose));
  }
  ~ReviewDialog() {
    // The reference is looked up first, as the object may already be gone when the dialog is
    // destroyed.
    if (GameObject* r = root_.get()) world_.destroy(*r);
  }

 private:
  void text(GameObject& parent, std::string name, std::string value, Vec2 at, int size) {
    GameObject& o = world_.createObject(std::move(name), &parent);
    place(o, at, {520, 60});
    auto& t = o.addComponent<Text>();
    t.setText(std::move(value));
    t.FontSize = size;
  }
  void button(GameObject& parent, std::string name, Vec2 at, std::function<void()> onClick) {
    GameObject& o = world_.createObject(name, &parent);
    place(o, at, {200, 60});
    o.addComponent<Image>().setColor({0.2f, 0.45f, 0.85f, 1});
    o.addComponent<Button>().addListener(std::move(onClick));
    GameObject& l = world_.createObject("Label", &o);
    place(l, {0.5f, 0.5f}, {200, 60});
    auto& t = l.addComponent<Text>();
    // The name was copied into createObject above because it is needed again here, as the label.
    t.setText(name == "NotNow" ? "Not now" : name);
    t.setColor(Color::white());
  }

  World& world_;
  Ref<GameObject> root_;
};

StoreReview::StoreReview(World& world, ReviewFill fill, bool showDialog)
    : world_(&world), fill_(fill), showDialog_(showDialog) {
  world.addSystem(this);
}

// The world must outlive this service, as with the other systems that remove themselves from it.
StoreReview::~StoreReview() { world_->removeSystem(this); }

StoreReview* StoreReview::of(const World& world) { return world.findSystem<StoreReview>(); }

std::shared_ptr<ReviewOperation> StoreReview::request() {
  ++requests_;
  auto op = std::make_shared<ReviewOperation>();
  // The final true marks an operation that yields a ReviewInfo; launches pass false.
  pending_.push_back(
      {world_->time().realtimeSinceStartup() + kAnswerSeconds, op, fill_.request, true});
  return op;
}

std::shared_ptr<ReviewOperation> StoreReview::launch(const ReviewInfo& info) {
  ++launches_;
  auto op = std::make_shared<ReviewOperation>();
  // An invalid info overrides the fill, so launching after a failed request gives InvalidRequest
  // and shows no dialog.
  ReviewErrorCode error = info.valid() ? fill_.launch : ReviewErrorCode::InvalidRequest;
  // Only one dialog exists at a time. A second launch while it is open takes the timed path below
  // and ends without waiting for it.
  if (error == ReviewErrorCode::NoError && showDialog_ && !dialog_) {
    dialogLaunch_ = op;
    dialog_ = std::make_unique<ReviewDialog>(*world_, [this] { closeDialog(); });
    return op;
  }
  pending_.push_back({world_->time().realtimeSinceStartup() + kAnswerSeconds, op, error, false});
  return op;
}

// Completed on the spot, because without a service no endOfFrame would ever finish it.
std::shared_ptr<ReviewOperation> StoreReview::unavailable() {
  auto op = std::make_shared<ReviewOperation>();
  op->error_ = ReviewErrorCode::ServiceUnavailable;
  op->complete();
  return op;
}

bool StoreReview::dialogShowing() const { return dialog_ != nullptr; }

// Reached from the dialog's buttons and from outside; the first call ends the launch, and a repeat
// returns false without queueing a second answer.
bool StoreReview::closeDialog() {
  if (!dialog_) return false;
  dialog_.reset();
  // Ends at the end of this frame, like every other answer.
  pending_.push_back({world_->time().realtimeSinceStartup(), std::move(dialogLaunch_),
                      ReviewErrorCode::NoError, false});
  return true;
}

void StoreReview::endOfFrame() {
  const double now = world_->time().realtimeSinceStartup();
  std::vector<Pending> done;
  // Entries not yet due move to the front, and the stable order keeps answers in the order they
  // were queued. With now = 5.0 and due times 5.0, 5.2, 4.9, the 5.2 entry stays and 5.0 then 4.9
  // are completed.
  auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                     [&](const Pending& p) { return p.at > now; });
  std::move(split, pending_.end(), std::back_inserter(done));
  // Removed before any operation is completed, so the loop below walks only the local list.
  pending_.erase(split, pending_.end());
  for (Pending& p : done) {
    // The error and the info are set before complete(), so whoever sees the operation done finds
    // its result in place.
    p.op->error_ = p.error;
    p.op->info_.valid_ = p.info && p.error == ReviewErrorCode::NoError;
    p.op->complete();
  }
}

std::shared_ptr<ReviewOperation> ReviewManager::RequestReviewFlow() {
  return service_ ? service_->request() : StoreReview::unavailable();
}

std::shared_ptr<ReviewOperation> ReviewManager::LaunchReviewFlow(const ReviewInfo& info) {
  return service_ ? service_->launch(info) : StoreReview::unavailable();
}

}  // namespace lr
