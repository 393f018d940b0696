/*
 * Turns presses, drags, tilt and keys into a pair of axis values. A control registers a callback
 * for each axis it names when enabled, and its handlers just store a value; the shared Input pulls
 * it through value() when it wants it. A press belongs to one pointer id from the accepted
 * pointerDown until its release or until the control is disabled, so several controls can be held
 * by different fingers at once. Geometry measured at the press serves the whole drag.
 */
#include "platform/kits/virtual_inputs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"

namespace lr {

namespace {

// Degrees in one radian: multiply to get degrees, divide to get radians.
constexpr float kDeg = 180.0f / std::numbers::pi_v<float>;
constexpr float kIdleAlpha = 0.55f;
constexpr float kPressedAlpha = 0.9f;

// Shortens long vectors but keeps their direction: (3, 4) becomes (0.6, 0.8). A diagonal drag
// therefore feeds no more than a straight one.
Vec2 clampToCircle(Vec2 v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  return len > 1 ? v * (1 / len) : v;
}

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

// ---- VirtualInput ---------------------------------------------------------------------------

VirtualInput::~VirtualInput() { unhook(); }

Vec2 VirtualInput::value() const { return isActiveAndEnabled() ? value_ : Vec2{}; }

void VirtualInput::onEnable() {
  // Leaves any earlier registration first, so enabling twice does not feed an axis twice.
  unhook();
  input_ = &Input::current();
  // Axis names are read here, so a renamed axis takes effect at the next enable.
  const auto [x, y] = axes();
  // The callbacks hold a handle instead of a bare pointer: one left behind in an Input that is no
  // longer current reads 0 once this control is gone.
  Ref<VirtualInput> self(this);
  if (!x.empty()) x_ = input_->addAxisProvider(x, [self] { return self ? self->value().x : 0.0f; });
  if (!y.empty()) y_ = input_->addAxisProvider(y, [self] { return self ? self->value().y : 0.0f; });
  showPressed(false);
}

void VirtualInput::onDisable() {
  unhook();
  // Ownership goes too, so later drag or release events of the same pointer are ignored.
  letGo();
  reset();
  showPressed(false);
}

void VirtualInput::unhook() {
  // Only from the input it joined, and only while that input is still the live one.
  if (input_ && input_ == &Input::current()) {
    // An id of 0 marks an axis that was not joined.
    if (x_) input_->removeAxisProvider(x_);
    if (y_) input_->removeAxisProvider(y_);
  }
  // Forgotten in either case: when another Input is current, the old pointer is compared but not
  // followed.
  input_ = nullptr;
  x_ = y_ = 0;
}

ScreenRect VirtualInput::rect(Vec2 screen) const { return screenRect(gameObject(), screen); }

float VirtualInput::scale(Vec2 screen) const {
  const Canvas* canvas = canvasOf(gameObject());
  // With no canvas, one reference pixel counts as one screen pixel.
  return canvas ? canvas->scaleFactor(screen) : 1.0f;
}

void VirtualInput::showPressed(bool pressed) {
  if (Image* image = gameObject().getComponent<Image>()) {
    Color c = image->color();
    c.a = pressed ? kPressedAlpha : kIdleAlpha;
    image->setColor(c);
  }
}

void VirtualInput::describe(TypeBuilder<VirtualInput>& t) {
  t.field("HorizontalAxis", &VirtualInput::HorizontalAxis);
  t.field("VerticalAxis", &VirtualInput::VerticalAxis);
  t.state("Output", &VirtualInput::value_);
}

// ---- Joystick -------------------------------------------------------------------------------

bool Joystick::pointerDown(const PointerEvent& e) {
  // A second finger is refused while the first holds the stick.
  if (held() || !isActiveAndEnabled()) return false;
  const ScreenRect r = rect(e.screen);
  // The largest circle that fits the rectangle, so presses in its corners are refused below. At
  // least 1, because the drag divides by it.
  radius_ = std::max(std::min(r.width, r.height) * 0.5f, 1.0f);
  centre_ = r.center();
  if (length(e.position - centre_) > radius_) return false;
  scale_ = scale(e.screen);
  take(e);
  showPressed(true);
  // The stick jumps to the pressed point at once. This must follow take(), since pointerDrag()
  // ignores a pointer the control does not own.
  pointerDrag(e);
  return true;
}

void Joystick::pointerDrag(const PointerEvent& e) {
  if (!owns(e)) return;
  const Vec2 offset = clampToCircle((e.position - centre_) * (1 / radius_));
  // Nothing is rescaled past the dead zone: with 0.1 the value starts at 0.1, not at 0. The knob
  // below still shows the small offset.
  value_ = length(offset) < DeadZone ? Vec2{} : offset;
  // From screen to reference pixels: a radius of 80 at scale 2 moves the knob by at most 40.
  if (RectTransform* knob = Knob.get()) knob->AnchoredPosition = offset * (radius_ / scale_);
}

void Joystick::pointerUp(const PointerEvent& e) {
  if (!owns(e)) return;
  letGo();
  value_ = {};
  if (RectTransform* knob = Knob.get()) knob->AnchoredPosition = {};
  showPressed(false);
}

void Joystick::reset() {
  value_ = {};
  if (RectTransform* knob = Knob.get()) knob->AnchoredPosition = {};
}

void Joystick::describe(TypeBuilder<Joystick>& t) {
  t.inherit<VirtualInput>();
  t.field("Knob", &Joystick::Knob);
  t.field("DeadZone", &Joystick::DeadZone);
}

// ---- TouchPad -------------------------------------------------------------------------------

bool TouchPad::pointerDown(const PointerEvent& e) {
  if (held() || !isActiveAndEnabled() || !rect(e.screen).contains(e.position)) return false;
  // The press point itself is the centre, so the value stays zero until the finger moves.
  origin_ = e.position;
  scale_ = scale(e.screen);
  take(e);
  showPressed(true);
  return true;
}

void TouchPad::pointerDrag(const PointerEvent& e) {
  if (!owns(e)) return;
  // Range is in reference pixels: 90 at scale 2 needs 180 screen pixels for full value, and a drag
  // of 90 gives 0.5.
  value_ = clampToCircle((e.position - origin_) * (1 / std::max(Range * scale_, 1.0f)));
}

void TouchPad::pointerUp(const PointerEvent& e) {
  if (!owns(e)) return;
  letGo();
  value_ = {};
  showPressed(false);
}

void TouchPad::describe(TypeBuilder<TouchPad>& t) {
  t.inherit<VirtualInput>();
  t.field("Range", &TouchPad::Range);
}

// ---- TiltInput ------------------------------------------------------------------------------

void TiltInput::update() {
  const Input& in = Input::current();
  // An existing sensor axis wins outright: the keys are not read even while it reports 0, and its
  // value is not eased.
  if (!SensorAxis.empty() && in.hasAxis(SensorAxis)) {
    value_.x = std::clamp(in.getAxis(SensorAxis) * Sensitivity, -1.0f, 1.0f);
    return;
  }
  const float right = in.getKey(Key::RightArrow) || in.getKey(Key::D) ? 1.0f : 0.0f;
  const float left = in.getKey(Key::LeftArrow) || in.getKey(Key::A) ? 1.0f : 0.0f;
  const float step = EaseSpeed * world().time().deltaTime;
  // Both keys together aim at 0. At 2.5 per second, a 0.02 s step moves by up to 0.05, so full
  // tilt takes 0.4 s.
  value_.x += std::clamp(right - left - value_.x, -step, step);
}

void TiltInput::describe(TypeBuilder<TiltInput>& t) {
  t.inherit<VirtualInput>();
  t.field("SensorAxis", &TiltInput::SensorAxis);
  t.field("Sensitivity", &TiltInput::Sensitivity);
  t.field("EaseSpeed", &TiltInput::EaseSpeed);
}

// ---- SteeringWheel --------------------------------------------------------------------------

bool SteeringWheel::pointerDown(const PointerEvent& e) {
  if (held() || !isActiveAndEnabled()) return false;
  const ScreenRect r = rect(e.screen);
  centre_ = r.center();
  radius_ = std::max(std::min(r.width, r.height) * 0.5f, 1.0f);
  const Vec2 d = e.position - centre_;
  if (length(d) > radius_) return false;
  scale_ = scale(e.screen);
  // Only changes of bearing turn the wheel, so grabbing the rim anywhere, even while it is turning
  // back, does not make it jump.
  lastBearing_ = std::atan2(d.y, d.x) * kDeg;
  take(e);
  showPressed(true);
  return true;
}

void SteeringWheel::pointerDrag(const PointerEvent& e) {
  if (!owns(e)) return;
  const Vec2 d = e.position - centre_;
  if (length(d) < radius_ * 0.1f) return;  // too near the hub to tell a direction
  const float bearing = std::atan2(d.y, d.x) * kDeg;
  float turn = lastBearing_ - bearing;  // clockwise (to the right) is positive
  // Takes the short way across the ±180° seam: from -170° to 170° the raw difference is -340,
  // which becomes 20.
  turn = std::remainder(turn, 360.0f);
  lastBearing_ = bearing;
  // The bearing is followed even at full lock, so turning back unwinds the wheel at once, with no
  // overshoot to undo first.
  angle_ = std::clamp(angle_ + turn, -MaxAngle, MaxAngle);
  value_.x = MaxAngle > 0 ? angle_ / MaxAngle : 0;
  show();
}

// Keeps the angle and the value: update() brings both back, so the wheel goes on steering by less
// and less.
void SteeringWheel::pointerUp(const PointerEvent& e) {
  if (!owns(e)) return;
  letGo();
  showPressed(false);
}

void SteeringWheel::update() {
  if (held() || angle_ == 0) return;
  // Unscaled time, so the game's time scale does not change the return. From 180° at 400 per
  // second it takes 0.45 s.
  const float step = ReturnSpeed * world().time().unscaledDeltaTime;
  // Stops at exactly 0 instead of swinging past, which also ends the updates.
  angle_ = angle_ > 0 ? std::max(0.0f, angle_ - step) : std::min(0.0f, angle_ + step);
  value_.x = MaxAngle > 0 ? angle_ / MaxAngle : 0;
  show();
}

void SteeringWheel::reset() {
  angle_ = 0;
  value_ = {};
  show();
}

void SteeringWheel::show() {
  RectTransform* marker = Marker.get();
  if (!marker) return;
  // Top of the rim at rest, clockwise with the turn.
  const float a = angle_ / kDeg;
  // Sine for x and cosine for y put 0° at the top and 90° at the right.
  marker->AnchoredPosition = Vec2{std::sin(a), std::cos(a)} * (radius_ * 0.8f / scale_);
}

void SteeringWheel::describe(TypeBuilder<SteeringWheel>& t) {
  t.inherit<VirtualInput>();
  t.field("MaxAngle", &SteeringWheel::MaxAngle);
  t.field("ReturnSpeed", &SteeringWheel::ReturnSpeed);
  t.field("Marker", &SteeringWheel::Marker);
  t.state("Angle", &SteeringWheel::angle_);
}

// ---- PedalButton ----------------------------------------------------------------------------

bool PedalButton::pointerDown(const PointerEvent& e) {
  if (held() || !isActiveAndEnabled() || !rect(e.screen).contains(e.position)) return false;
  take(e);
  // The value goes into x even for a vertical axis, because axes() names Axis first. A Value of 3
  // feeds 1.
  value_ = {std::clamp(Value, -1.0f, 1.0f), 0};
  showPressed(true);
  return true;
}

// Drags are not handled, so a finger that slides off the button keeps it pressed until it lifts.
void PedalButton::pointerUp(const PointerEvent& e) {
  if (!owns(e)) return;
  letGo();
  value_ = {};
  showPressed(false);
}

void PedalButton::describe(TypeBuilder<PedalButton>& t) {
  t.inherit<VirtualInput>();
  t.field("Axis", &PedalButton::Axis);
  t.field("Value", &PedalButton::Value);
}

}  // namespace lr
