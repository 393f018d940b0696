/*
 * Builds the objects of an ad under one canvas root and then changes them through handles. The
 * constructor makes the whole tree and gives the click callback to the panel and, for a
 * full-screen ad, the close callback to its button; the setters only touch what is already there.
 * A banner has neither a status text nor a close button, so its status_ and close_ stay null and
 * the calls that use them do nothing.
 */
#include "platform/sdk/house_ad_view.h"

#include <utility>

#include "platform/engine/world.h"
#include "platform/ui/ui.h"

namespace lr {

namespace {

const char* nameOf(HouseAdView::Kind kind) {
  switch (kind) {
    case HouseAdView::Kind::Interstitial:
      return "Interstitial";
    case HouseAdView::Kind::Rewarded:
      return "Rewarded";
    case HouseAdView::Kind::Banner:
      return "Banner";
  }
  return "Ad";
}

// The fallback is used when the creative is not an object, lacks the key or holds something other
// than a string there; an empty string counts as present.
std::string member(const Json& creative, std::string_view key, std::string fallback) {
  const Json* v = creative.isObject() ? creative.find(key) : nullptr;
  return v && v->isString() ? v->asString() : std::move(fallback);
}

Color colourOf(const Json& creative, Color fallback) {
  const Json* v = creative.isObject() ? creative.find("color") : nullptr;
  // Exactly three elements are needed; a fourth, such as an alpha, makes the whole colour fall
  // back. Components are clamped to 0..1, so [2, 0.5, -1] gives (1, 0.5, 0), and alpha is fixed at
  // 1.
  if (!v || !v->isArray() || v->size() != 3) return fallback;
  auto c = [&](size_t i) { return clamp01(static_cast<float>((*v)[i].asDouble())); };
  return {c(0), c(1), c(2), 1};
}

RectTransform& rect(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 size, Vec2 position) {
  auto& r = o.addComponent<RectTransform>();
  r.AnchorMin = anchorMin;
  r.AnchorMax = anchorMax;
  // The pivot is the midpoint of the anchors, so with a point anchor the same fraction of the box
  // and of its parent coincide: the point (0.5, 1) of the banner lies on the point (0.5, 1) of the
  // root, and a box smaller than its parent stays inside it even near an edge.
  r.Pivot = {(anchorMin.x + anchorMax.x) / 2, (anchorMin.y + anchorMax.y) / 2};
  r.SizeDelta = size;
  r.AnchoredPosition = position;
  return r;
}

GameObject& label(World& world, GameObject& parent, std::string name, std::string text, int size,
                  Vec2 anchor, Vec2 box, Color colour = Color::white()) {
  GameObject& o = world.createObject(std::move(name), &parent);
  rect(o, anchor, anchor, box, {0, 0});
  auto& t = o.addComponent<Text>();
  t.setText(std::move(text));
  t.FontSize = size;
  t.setColor(colour);
  return o;
}

}  // namespace

HouseAdView::HouseAdView(World& world, Kind kind, const Json& creative, Color background,
                         std::function<void()> onClose, std::function<void()> onClick)
    : world_(world) {
  GameObject& root = world.createObject(std::string("HouseAd.") + nameOf(kind));
  world.dontDestroyOnLoad(root);
  root_ = &root;
  auto& canvas = root.addComponent<Canvas>();
  canvas.SortOrder = kSortOrder;
  root.addComponent<RectTransform>().stretchToParent();

  const bool banner = kind == Kind::Banner;
  GameObject& panel = world.createObject("Panel", &root);
  if (banner) {
    rect(panel, {0.5f, 1}, {0.5f, 1}, {640, 56}, {0, 0});
  } else {
    panel.addComponent<RectTransform>().stretchToParent();
  }
  auto& image = panel.addComponent<Image>();
  image.setColor(banner ? background : colourOf(creative, {0.08f, 0.12f, 0.2f, 1}));
  panel.addComponent<Button>().addListener(std::move(onClick));

  const std::string title = member(creative, "title", "Longroad");
  const std::string body = member(creative, "body", "");
  if (banner) {
    label(world, panel, "Title", "Ad  |  " + title, 24, {0.5f, 0.5f}, {620, 50});
  } else {
    label(world, panel, "Tag", "Ad", 20, {0.05f, 0.93f}, {80, 40}, {1, 0.85f, 0.3f, 1});
    label(world, panel, "Title", title, 64, {0.5f, 0.62f}, {1100, 110});
    label(world, panel, "Body", body, 32, {0.5f, 0.45f}, {1100, 90});
    status_ = &label(world, panel, "Status", "", 30, {0.5f, 0.25f}, {900, 60});

    GameObject& close = world.createObject("Close", &panel);
    rect(close, {0.86f, 0.9f}, {0.86f, 0.9f}, {280, 64}, {0, 0});
    close.addComponent<Image>().setColor({0.9f, 0.9f, 0.9f, 1});
    close.addComponent<Button>().addListener(std::move(onClose));
    label(world, close, "Label", "Close", 28, {0.5f, 0.5f}, {280, 64}, Color::black());
    // The label is a child of this object, so offerClose() shows and hides the button and its text
    // together.
    close.setActive(false);
    close_ = &close;
  }
}

HouseAdView::~HouseAdView() {
  if (GameObject* root = root_.get()) world_.destroy(*root);
}

void HouseAdView::setStatus(std::string text) {
  if (GameObject* s = status_.get())
    if (Text* t = s->getComponent<Text>()) t->setText(std::move(text));
}

void HouseAdView::offerClose(bool offered) {
  if (GameObject* c = close_.get()) c->setActive(offered);
}

void HouseAdView::setCloseLabel(std::string text) {
  if (GameObject* c = close_.get())
    if (Text* t = firstTextInChildren(*c)) t->setText(std::move(text));
}

void HouseAdView::setVisible(bool visible) {
  if (GameObject* r = root_.get()) r->setActive(visible);
}

}  // namespace lr
