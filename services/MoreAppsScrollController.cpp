/*
 * Fills a list view with entries made from a template. AddItem leaves out the running app, creates
 * the entry under the content area, fills in whichever of button, text and image it has, and
 * passes it to place with the current count as its position. Subclasses change the target, the
 * layout and the logging through virtual methods, while the flow stays the same.
 */
#include "services/MoreAppsScrollController.h"

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/canvas.h"
#include "services/ItemView.h"

namespace {
// With no application running, or an empty id, nothing matches and the entry is kept.
bool isOwnApp(const std::string& id) {
  const lr::Application* app = lr::Application::current();
  return app != nullptr && !id.empty() && id == app->identifier();
}
}  // namespace

bool MoreAppsListView::AddItem(const ItemContainer& c) {
  if (isOwnApp(c.appID)) {
    if (logsSelfSkip()) lr::Log::info("SamePackageName");
    return false;
  }
  if (logsIds()) lr::Log::info(c.appID);
  lr::GameObject* into = container();
  if (into == nullptr) {
    lr::Log::error(type().name() + " on " + gameObject().name() +
                   ": no content area to put entries in");
    return false;
  }
  lr::GameObject* entry = lr::instantiate(_itemPrefab, {}, lr::Quat::identity(), into);
  if (entry == nullptr) return false;  // instantiate logged why
  // An entry without an ItemView is logged as an error but stays in the list: it is still placed
  // and counted, and AddItem returns true.
  if (ItemView* view = entry->getComponent<ItemView>()) {
    if (lr::Button* b = view->btn.get(); b && c.btnAction) b->addListener(c.btnAction);
    if (lr::Text* t = view->appName.get()) t->setText(c.appName);
    if (lr::Image* i = view->icon.get()) i->setSprite(c.sprite);
  } else {
    lr::Log::error(type().name() + ": the template \"" + _itemPrefab + "\" has no ItemView");
  }
  entry->transform().setLocalScale({1, 1, 1});
  // The count rises only after a successful add, so skipped or failed entries leave no gap in the
  // grid.
  place(*entry, _itemCount);
  ++_itemCount;
  return true;
}

void MoreAppsListView::ClearList() {
  // Reset before the container check, so the next entry gets position 0 even when there is no
  // content area to empty.
  _itemCount = 0;
  lr::GameObject* from = container();
  if (from == nullptr) return;
  // Everything under the content area goes, whether or not AddItem put it there.
  for (lr::GameObject* child : from->children())
    if (!child->destroyed()) world().destroy(*child);
}

void MoreAppsListView::place(lr::GameObject& entry, int position) const {
  auto* rect = entry.getComponent<lr::RectTransform>();
  if (rect == nullptr) return;
  // Columns comes from the scene; zero or less counts as one column, which keeps the division
  // below valid.
  const int columns = Columns > 0 ? Columns : 1;
  // With 4 columns and a spacing of 180 by 200, position 6 is row 1, column 2, anchored at (360,
  // -200).
  const int row = position / columns;
  const int column = position % columns;
  // From the top-left corner of the content area, rows downwards.
  rect->AnchorMin = rect->AnchorMax = {0, 1};
  rect->Pivot = {0, 1};
  rect->AnchoredPosition = {static_cast<float>(column) * Spacing.x,
                            -static_cast<float>(row) * Spacing.y};
}

void MoreAppsScrollControllerRectangle::place(lr::GameObject& entry, int) const {
  if (auto* rect = entry.getComponent<lr::RectTransform>()) {
    rect->stretchToParent();
    rect->Pivot = {0.5f, 0.5f};
  }
}
