#pragma once
// One entry of a more-apps list, on the entry template's root: its icon, title and button.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

class ItemView : public lr::Component {
  LR_COMPONENT(ItemView)

  lr::Ref<lr::Image> icon;
  lr::Ref<lr::Text> appName;
  lr::Ref<lr::Button> btn;

  static void describe(lr::TypeBuilder<ItemView>& t) {
    t.field("icon", &ItemView::icon);
    t.field("appName", &ItemView::appName);
    t.field("btn", &ItemView::btn);
  }
};
