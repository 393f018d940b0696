#pragma once
// List views of the more-apps pages: entries made from a template, placed under a content
// area. The three views differ in where and how an entry is placed and in what they log.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "services/MoreAppsRecords.h"

class MoreAppsListView : public lr::Component {
  LR_COMPONENT(MoreAppsListView)

  std::string _itemPrefab;  // the entry template's name
  lr::Ref<lr::GameObject> _fitter;
  int _itemCount = 0;
  // Entries of the content area fill rows of Columns, Spacing apart (reference pixels).
  int Columns = 4;
  lr::Vec2 Spacing{180, 200};

  // Adds one entry; an entry for the running app itself is left out. False when nothing was
  // added.
  bool AddItem(const ItemContainer& container);
  void ClearList();
  int ItemCount() const { return _itemCount; }

  static void describe(lr::TypeBuilder<MoreAppsListView>& t) {
    t.field("_itemPrefab", &MoreAppsListView::_itemPrefab);
    t.field("_fitter", &MoreAppsListView::_fitter);
    t.field("Columns", &MoreAppsListView::Columns);
    t.field("Spacing", &MoreAppsListView::Spacing);
    t.state("_itemCount", &MoreAppsListView::_itemCount);
  }

 protected:
  virtual bool logsSelfSkip() const { return false; }
  virtual bool logsIds() const { return true; }
  virtual lr::GameObject* container() const { return _fitter.get(); }
  // Positions the new entry (its RectTransform, if it has one) as entry `position`.
  virtual void place(lr::GameObject& entry, int position) const;
};

class MoreAppsScrollController : public MoreAppsListView {
  LR_COMPONENT(MoreAppsScrollController)
  static void describe(lr::TypeBuilder<MoreAppsScrollController>& t) {
    t.inherit<MoreAppsListView>();
  }
};

// Every entry fills the content area; the scene decides which one is visible.
class MoreAppsScrollControllerRectangle : public MoreAppsListView {
  LR_COMPONENT(MoreAppsScrollControllerRectangle)
  static void describe(lr::TypeBuilder<MoreAppsScrollControllerRectangle>& t) {
    t.inherit<MoreAppsListView>();
  }

 protected:
  void place(lr::GameObject& entry, int position) const override;
};

class MoreAppsScrollControllerNativeAds : public MoreAppsListView {
  LR_COMPONENT(MoreAppsScrollControllerNativeAds)
  lr::Ref<lr::GameObject> parent;  // where entries go
  static void describe(lr::TypeBuilder<MoreAppsScrollControllerNativeAds>& t) {
    t.inherit<MoreAppsListView>();
    t.field("parent", &MoreAppsScrollControllerNativeAds::parent);
  }

 protected:
  bool logsSelfSkip() const override { return true; }
  bool logsIds() const override { return false; }
  lr::GameObject* container() const override { return parent.get(); }
};
