/*
 * Computes where interface objects lie on the screen, how canvas groups affect them, what a point
 * hits, and how buttons and sliders notify. Layout works in pixels: a canvas gives a scale factor,
 * and each RectTransform places itself inside its parent's rectangle. raycastUi walks the root
 * canvases in draw order, asking that layout and the groups about each candidate. Controls consult
 * the same groups before accepting input, then call copies of their bindings and listeners, so a
 * callback may change the lists.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/component_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace lr {

// The pointer parameter is unnamed and serves just to select the overload for the enum type.
const EnumDesc& describeEnum(ImageType*) {
  static const EnumDesc d{"ImageType", {{"Simple", 0}, {"Filled", 1}}};
  return d;
}
const EnumDesc& describeEnum(FillMethod*) {
  static const EnumDesc d{
      "FillMethod",
      {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}}};
  return d;
}
const EnumDesc& describeEnum(TextAnchor*) {
  static const EnumDesc d{"TextAnchor",
                          {{"UpperLeft", 0},
                           {"UpperCenter", 1},
                           {"UpperRight", 2},
                           {"MiddleLeft", 3},
                           {"MiddleCenter", 4},
                           {"MiddleRight", 5},
                           {"LowerLeft", 6},
                           {"LowerCenter", 7},
                           {"LowerRight", 8}}};
  return d;
}

namespace {
// NaN fails every ordering comparison, so it is caught explicitly and becomes 0.
float safe01(float v) { return std::isnan(v) ? 0.0f : clamp01(v); }
}  // namespace

// ---- layout ----------------------------------------------------------------------------------

float Canvas::scaleFactor(Vec2 screen) const {
  const Vec2 ref = ReferenceResolution;
  // Written as a negated test so that NaN sizes also fall back to 1, like zero and negative ones;
  // the divisions and logarithms below need positive values.
  if (!(ref.x > 0 && ref.y > 0 && screen.x > 0 && screen.y > 0)) return 1;
  // Blending in log space keeps the scale symmetric: half way between 2x and 0.5x is 1x.
  const float match = safe01(MatchWidthOrHeight);
  const float lw = std::log2(screen.x / ref.x);
  const float lh = std::log2(screen.y / ref.y);
  // A match of 0 follows the width and 1 the height. With a reference of 800x600 on a 1600x600
  // screen, lw is 1 and lh is 0, so a match of 0.5 gives 2^0.5, about 1.41.
  return std::exp2(lerp(lw, lh, match));
}

// With these values layout() returns the parent's rectangle whatever the Pivot, because the pivot
// offset is added and then subtracted again.
void RectTransform::stretchToParent() {
  AnchorMin = {0, 0};
  AnchorMax = {1, 1};
  SizeDelta = {0, 0};
  AnchoredPosition = {0, 0};
}

// Anchors are fractions of the parent, so only SizeDelta and AnchoredPosition are scaled. Parent
// width 100 at x 0, both anchors and pivot 0.5, SizeDelta 40, position 10, scale 2: the width is
// 80, the pivot lies at 50 + 20 = 70, and the left edge at 70 - 40 = 30.
ScreenRect RectTransform::layout(const ScreenRect& p, float scale) const {
  const Vec2 aMin{p.x + p.width * AnchorMin.x, p.y + p.height * AnchorMin.y};
  const Vec2 aMax{p.x + p.width * AnchorMax.x, p.y + p.height * AnchorMax.y};
  const Vec2 size{aMax.x - aMin.x + SizeDelta.x * scale, aMax.y - aMin.y + SizeDelta.y * scale};
  const Vec2 pivotAt{lerp(aMin.x, aMax.x, Pivot.x) + AnchoredPosition.x * scale,
                     lerp(aMin.y, aMax.y, Pivot.y) + AnchoredPosition.y * scale};
  return {pivotAt.x - size.x * Pivot.x, pivotAt.y - size.y * Pivot.y, size.x, size.y};
}

Canvas* canvasOf(const GameObject& object) { return object.getComponentInParent<Canvas>(); }

// A canvas with another above it is left out, as it is reached through that one's children. The
// search starts at the parent so that a canvas doesn't find itself.
std::vector<Canvas*> rootCanvasesInDrawOrder(const World& world) {
  std::vector<Canvas*> canvases;
  for (Canvas* c : world.findObjectsOfType<Canvas>())
    if (c->isActiveAndEnabled() &&
        !(c->gameObject().parent() && canvasOf(*c->gameObject().parent())))
      canvases.push_back(c);
  // A stable sort keeps the world's order between canvases of equal SortOrder.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->SortOrder < b->SortOrder; });
  return canvases;
}

namespace {
ScreenRect rectIn(const GameObject& o, const GameObject* root, const ScreenRect& screen,
                  float scale) {
  // The root takes the whole screen and its own RectTransform is not consulted. With a null root
  // the recursion runs up to the topmost object instead.
  if (&o == root) return screen;
  const ScreenRect parent = o.parent() ? rectIn(*o.parent(), root, screen, scale) : screen;
  const auto* rt = o.getComponent<RectTransform>();
  // An object without a RectTransform passes its parent's rectangle on to its children unchanged.
  return rt ? rt->layout(parent, scale) : parent;
}
}  // namespace

ScreenRect screenRect(const GameObject& object, Vec2 screenSize) {
  const ScreenRect screen{0, 0, screenSize.x, screenSize.y};
  const Canvas* canvas = canvasOf(object);
  if (!canvas) return rectIn(object, nullptr, screen, 1);
  return rectIn(object, &canvas->gameObject(), screen, canvas->scaleFactor(screenSize));
}

namespace {
// Visits the enabled groups from the object upwards until one ignores its parents.
template <class Fn>
void forEachGroup(const GameObject& object, Fn fn) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    bool stop = false;
    for (Component* c : o->components()) {
      auto* g = dynamic_cast<CanvasGroup*>(c);
      if (!g || !g->enabled()) continue;
      fn(*g);
      // The walk stops only after the whole component list, so the ignoring group and any others
      // on the same object still count.
      stop = stop || g->IgnoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

bool groupsAllowInteraction(const GameObject& object) {
  bool allow = true;
  forEachGroup(object, [&](const CanvasGroup& g) { allow = allow && g.Interactable; });
  return allow;
}

bool groupsBlockRaycasts(const GameObject& object) {
  bool block = true;
  forEachGroup(object, [&](const CanvasGroup& g) { block = block && g.BlocksRaycasts; });
  return block;
}

// Alphas multiply up the hierarchy: 0.5 inside 0.5 gives 0.25, and no groups at all give 1.
float groupAlpha(const GameObject& object) {
  float alpha = 1;
  forEachGroup(object, [&](const CanvasGroup& g) { alpha *= safe01(g.Alpha); });
  return alpha;
}

// ---- graphics --------------------------------------------------------------------------------

float Image::fillAmount() const { return safe01(FillAmount); }
// fillAmount() clamps again when reading, which covers a value that reached the field by another
// route.
void Image::setFillAmount(float amount) { FillAmount = safe01(amount); }

std::shared_ptr<const Sprite> Image::sprite() const {
  // A sprite set at run time outranks the name; otherwise the name is looked up in the sprite
  // cache on each call.
  if (runtimeSprite_) return runtimeSprite_;
  return Sprite::get(SpriteName);
}

void Image::setSprite(std::shared_ptr<const Sprite> sprite) {
  // The name must be taken before the sprite is moved. Null empties both fields, after which
  // sprite() returns null.
  SpriteName = sprite ? sprite->name() : std::string();
  runtimeSprite_ = std::move(sprite);
}

void Image::setSprite(std::string spec) {
  // Without the reset, an earlier run-time sprite would keep hiding the new name.
  runtimeSprite_.reset();
  SpriteName = std::move(spec);
}

// ---- controls --------------------------------------------------------------------------------

bool Button::acceptsInput() const {
  return Interactable && isActiveAndEnabled() && groupsAllowInteraction(gameObject());
}

ListenerId Button::addListener(std::function<void()> listener) {
  // Ids count upwards and are not reused after a removal, so an old id can't remove a newer
  // listener.
  listeners_.emplace_back(nextId_, std::move(listener));
  return nextId_++;
}

void Button::removeListener(ListenerId id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Button::removeAllListeners() { listeners_.clear(); }

bool Button::click() {
  if (!acceptsInput()) return false;
  // Listeners may change the lists (or hide the button): call the set as it was at the press.
  const std::vector<Binding> bindings = OnClick;
  const auto listeners = listeners_;
  // Bindings run before listeners. One removed by an earlier callback still runs this once, from
  // the copy.
  for (const Binding& b : bindings) b.call();
  for (const auto& l : listeners)
    if (l.second) l.second();
  return true;
}

// lo() and hi() accept limits given in either order, which also keeps std::clamp's requirement
// that low is not above high.
float Slider::lo() const { return std::min(MinValue, MaxValue); }
float Slider::hi() const { return std::max(MinValue, MaxValue); }

float Slider::constrain(float v) const {
  // NaN must go before the clamp, which would let it through. With limits 0 to 10 and
  // WholeNumbers, 7.6 becomes 8 and 12 becomes 10.
  if (std::isnan(v)) v = lo();
  v = std::clamp(v, lo(), hi());
  if (WholeNumbers) v = std::round(v);
  return v;
}

float Slider::value() const { return constrain(Value); }

float Slider::normalizedValue() const {
  const float range = hi() - lo();
  // Limits 2 and 6 with value 3 give 0.25; equal limits give 0 instead of a division by zero.
  return range > 0 ? (value() - lo()) / range : 0.0f;
}

void Slider::setValueWithoutNotify(float v) { Value = constrain(v); }

void Slider::setValue(float v) {
  // The old value is compared in constrained form: with limits 0 to 10 and a stored 15, setting 12
  // stores 10 and notifies nobody.
  const float before = value();
  Value = constrain(v);
  if (Value == before) return;
  // A callback may call setValue again and change Value; the rest of this round still receives the
  // value it began with.
  const float now = Value;
  const std::vector<Binding> bindings = OnValueChanged;
  const auto listeners = listeners_;
  for (const Binding& b : bindings) {
    // A binding without an argument of its own receives the new value; one with a fixed argument
    // is called as it stands.
    if (std::holds_alternative<std::monostate>(b.arg)) {
      Binding withValue = b;
      withValue.arg = now;
      withValue.call();
    } else {
      b.call();
    }
  }
  for (const auto& l : listeners)
    if (l.second) l.second(now);
}

bool Slider::acceptsInput() const {
  return Interactable && isActiveAndEnabled() && groupsAllowInteraction(gameObject());
}

// Unlike setValue, which works on a disabled slider too, this refuses when the slider doesn't
// accept input.
bool Slider::slideTo(float v) {
  if (!acceptsInput()) return false;
  setValue(v);
  return true;
}

ListenerId Slider::addListener(std::function<void(float)> listener) {
  listeners_.emplace_back(nextId_, std::move(listener));
  return nextId_++;
}

void Slider::removeListener(ListenerId id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Slider::removeAllListeners() { listeners_.clear(); }

// ---- helpers ---------------------------------------------------------------------------------

Text* firstTextInChildren(GameObject& object) { return object.getComponentInChildren<Text>(); }

namespace {
bool isRayTarget(Component& c) {
  if (!c.isActiveAndEnabled()) return false;
  if (auto* i = dynamic_cast<Image*>(&c)) return i->RaycastTarget;
  if (auto* t = dynamic_cast<Text*>(&c)) return t->RaycastTarget;
  return false;
}

// Depth first in child order, so the last hit is the one drawn on top.
void collectHits(GameObject& o, Vec2 point, Vec2 screen, Component*& top) {
  // An inactive object ends the descent, so nothing below it is hit.
  if (!o.activeInHierarchy()) return;
  // Groups are tested per object and don't cut the descent: a child whose group ignores its
  // parents can be hit even under a group that lets rays through.
  for (Component* c : o.components())
    if (isRayTarget(*c) && groupsBlockRaycasts(o) && screenRect(o, screen).contains(point)) top = c;
  for (GameObject* child : o.children()) collectHits(*child, point, screen, top);
}
}  // namespace

Component* raycastUi(World& world, Vec2 point, Vec2 screen) {
  Component* top = nullptr;
  // All canvases share one result, so a hit on a later canvas replaces one on an earlier canvas.
  for (Canvas* c : rootCanvasesInDrawOrder(world)) collectHits(c->gameObject(), point, screen, top);
  return top;
}

void registerUiComponents(ComponentRegistry& registry) {
  registry.add<Canvas>();
  registry.add<RectTransform>();
  registry.add<CanvasGroup>();
  registry.add<Image>();
  registry.add<Text>();
  registry.add<Button>();
  registry.add<Slider>();
}

}  // namespace lr
