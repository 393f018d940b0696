#pragma once
// Interface layout. A Canvas is the root of an interface: it covers the screen and scales its
// content from a reference resolution. Below it, each element's RectTransform places it in its
// parent's rectangle:
//   anchors (0..1 of the parent) give a point or, when min and max differ, a stretched area;
//   the pivot (0..1 of the element) is the point that sits at the anchored position;
//   sizeDelta adds to the stretched size (it is the size for a point anchor).
// anchoredPosition and sizeDelta are in reference pixels, multiplied by the canvas scale.
// Screen rectangles are in pixels, origin at the bottom-left, y up (like camera screen points).
// An object without a RectTransform fills its parent's rectangle.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace lr {

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom-left corner
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  bool contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class Canvas : public Component {
  LR_COMPONENT(Canvas)
  Vec2 ReferenceResolution{1280, 720};
  // 0 scales with the width, 1 with the height, in between blends them.
  float MatchWidthOrHeight = 0.5f;
  int SortOrder = 0;  // canvases draw in increasing order; the last one is on top

  static void describe(TypeBuilder<Canvas>& t) {
    t.field("ReferenceResolution", &Canvas::ReferenceResolution);
    t.field("MatchWidthOrHeight", &Canvas::MatchWidthOrHeight);
    t.field("SortOrder", &Canvas::SortOrder);
  }

  // Screen pixels per reference pixel (1 without a usable reference resolution).
  float scaleFactor(Vec2 screenSize) const;
};

class RectTransform : public Component {
  LR_COMPONENT(RectTransform)
  Vec2 AnchorMin{0.5f, 0.5f};
  Vec2 AnchorMax{0.5f, 0.5f};
  Vec2 Pivot{0.5f, 0.5f};
  Vec2 SizeDelta{100, 100};
  Vec2 AnchoredPosition{0, 0};

  static void describe(TypeBuilder<RectTransform>& t) {
    t.field("AnchorMin", &RectTransform::AnchorMin);
    t.field("AnchorMax", &RectTransform::AnchorMax);
    t.field("Pivot", &RectTransform::Pivot);
    t.field("SizeDelta", &RectTransform::SizeDelta);
    t.field("AnchoredPosition", &RectTransform::AnchoredPosition);
  }

  // Fill the parent entirely.
  void stretchToParent();
  // The rectangle this element gets inside `parent` at canvas scale `scale`.
  ScreenRect layout(const ScreenRect& parent, float scale) const;
};

// Fades and locks a whole subtree. Groups multiply down the hierarchy until one that ignores
// its parents.
class CanvasGroup : public Component {
  LR_COMPONENT(CanvasGroup)
  float Alpha = 1;
  bool Interactable = true;
  bool BlocksRaycasts = true;
  bool IgnoreParentGroups = false;

  static void describe(TypeBuilder<CanvasGroup>& t) {
    t.field("Alpha", &CanvasGroup::Alpha);
    t.field("Interactable", &CanvasGroup::Interactable);
    t.field("BlocksRaycasts", &CanvasGroup::BlocksRaycasts);
    t.field("IgnoreParentGroups", &CanvasGroup::IgnoreParentGroups);
  }
};

// The screen rectangle of an object: laid out from its nearest Canvas (the canvas covers the
// screen). An object under no canvas is laid out from the screen at scale 1.
ScreenRect screenRect(const GameObject& object, Vec2 screenSize);
// The nearest Canvas on the object or above it, or nullptr.
Canvas* canvasOf(const GameObject& object);
// The active top-level canvases (nested ones draw with the canvas above them), in draw order:
// by SortOrder, then scene order.
std::vector<Canvas*> rootCanvasesInDrawOrder(const World& world);

// What the enabled canvas groups on the object and above it allow.
bool groupsAllowInteraction(const GameObject& object);
bool groupsBlockRaycasts(const GameObject& object);
float groupAlpha(const GameObject& object);

}  // namespace lr
