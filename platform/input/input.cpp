/*
 * Collects key, pointer and gamepad input and turns it into state that game code polls. Press,
 * move and release calls only append to a queue; input() replays that queue in order, so key and
 * pointer readings change there and hold still until its next run. Gamepad state and axis
 * overrides skip the queue and take effect at once. Axes are computed on demand by summing
 * providers, unless an override replaces the sum. Live inputs register themselves in a shared
 * list, through which current() and of() find them.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

namespace lr {

// The index of a name is its Key value, so the list must follow the enum's order. The assert
// catches a missing or extra name, but not two that are swapped.
const EnumDesc& describeEnum(Key*) {
  static const EnumDesc d = [] {
    EnumDesc e{"Key", {}};
    const char* names[] = {"Unknown",   "A",         "B",          "C",           "D",
                           "E",         "F",         "G",          "H",           "I",
                           "J",         "K",         "L",          "M",           "N",
                           "O",         "P",         "Q",          "R",           "S",
                           "T",         "U",         "V",          "W",           "X",
                           "Y",         "Z",         "Alpha0",     "Alpha1",      "Alpha2",
                           "Alpha3",    "Alpha4",    "Alpha5",     "Alpha6",      "Alpha7",
                           "Alpha8",    "Alpha9",    "Space",      "Return",      "Escape",
                           "Backspace", "Tab",       "LeftArrow",  "RightArrow",  "UpArrow",
                           "DownArrow", "LeftShift", "RightShift", "LeftControl", "RightControl",
                           "LeftAlt",   "RightAlt",  "F1",         "F2",          "F3",
                           "F4",        "F5",        "F6",         "F7",          "F8",
                           "F9",        "F10",       "F11",        "F12"};
    static_assert(std::size(names) == static_cast<size_t>(Key::Count));
    for (int i = 0; i < static_cast<int>(Key::Count); ++i) e.values.emplace_back(names[i], i);
    return e;
  }();
  return d;
}

// The match is exact, including case; a name that isn't in the table gives Key::Unknown.
Key keyFromName(std::string_view name) {
  const int* v = describeEnum(static_cast<Key*>(nullptr)).valueOf(name);
  return v ? static_cast<Key>(*v) : Key::Unknown;
}

namespace {
// Oldest first; current() is the newest. A list rather than a chain of "previous" pointers, so
// inputs may go in any order without leaving a dangling current one.
std::vector<Input*>& liveInputs() {
  static std::vector<Input*> inputs;
  return inputs;
}
// An out-of-range key shares slot 0 with Unknown, which keeps the array index valid. input()
// clears that slot after each replay, so such keys read as not pressed.
size_t slot(Key k) {
  const auto i = static_cast<size_t>(k);
  return i < static_cast<size_t>(Key::Count) ? i : 0;
}
// std::clamp passes NaN through, because comparisons with NaN are false, so values are filtered
// here before they are clamped.
float finite(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

Input::Input(World& world) : world_(&world) {
  liveInputs().push_back(this);
  world.addSystem(this);
  addBuiltInProviders();
}

// Joins neither the live list nor a world and has no built-in providers, so its axes read 0.
Input::Input(std::nullptr_t) : world_(nullptr) {}

// The world must still be alive at this point, since removeSystem is called on it.
Input::~Input() {
  if (world_) world_->removeSystem(this);
  std::erase(liveInputs(), this);
}

Input& Input::current() {
  if (!liveInputs().empty()) return *liveInputs().back();
  // The liveInputs() call above has already built the list, so the list is destroyed after this
  // static, whose destructor still erases from it.
  static Input idle(nullptr);
  return idle;
}

Input* Input::of(const World& world) {
  const auto& inputs = liveInputs();
  // Newest first, so if two inputs share a world the later one is returned, in line with
  // current().
  for (auto it = inputs.rbegin(); it != inputs.rend(); ++it)
    if ((*it)->world_ == &world) return *it;
  return nullptr;
}

void Input::addBuiltInProviders() {
  auto keyAxis = [this](Key neg1, Key neg2, Key pos1, Key pos2) {
    return [=, this] {
      // Two keys for the same direction count once, and opposite directions cancel: D with
      // RightArrow gives 1, A with D gives 0. This reads held state, so a key tapped within one
      // step leaves the axis at 0.
      const float pos = getKey(pos1) || getKey(pos2) ? 1.0f : 0.0f;
      const float neg = getKey(neg1) || getKey(neg2) ? 1.0f : 0.0f;
      return pos - neg;
    };
  };
  auto addKeys = [this](std::string axis, std::function<float()> read) {
    addAxisProvider(std::move(axis), std::move(read));
    // addAxisProvider appends, so back() is the entry just made. The flag puts it in getKeyAxis's
    // sum and keeps it out of getProportionalAxis's.
    providers_.back().keys = true;
  };
  addKeys("Horizontal", keyAxis(Key::A, Key::LeftArrow, Key::D, Key::RightArrow));
  addKeys("Vertical", keyAxis(Key::S, Key::DownArrow, Key::W, Key::UpArrow));
  addAxisProvider("Horizontal",
                  [this] { return gamepad_.connected ? gamepad_.leftStick.x : 0.0f; });
  addAxisProvider("Vertical", [this] { return gamepad_.connected ? gamepad_.leftStick.y : 0.0f; });
}

bool Input::getKey(Key key) const { return keys_[slot(key)].held; }
bool Input::getKeyDown(Key key) const { return keys_[slot(key)].down; }
bool Input::getKeyUp(Key key) const { return keys_[slot(key)].up; }
bool Input::anyKeyDown() const {
  return std::any_of(keys_.begin() + 1, keys_.end(), [](const KeyState& k) { return k.down; });
}

bool Input::pointerDown() const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [](const PointerState& p) { return p.down; });
}
bool Input::pointerHeld() const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [](const PointerState& p) { return p.held; });
}
bool Input::pointerUp() const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [](const PointerState& p) { return p.up; });
}
int Input::touchCount() const {
  // pointers_ also holds hovering and just-released pointers, hence the test on held. A held
  // pointer 0 counts as well.
  return static_cast<int>(std::count_if(pointers_.begin(), pointers_.end(),
                                        [](const PointerState& p) { return p.held; }));
}

PointerState Input::pointer(int id) const {
  if (auto it = slots_.find(id); it != slots_.end()) return it->second.state;
  PointerState idle;
  idle.id = id;
  return idle;
}

float Input::getAxis(std::string_view name) const {
  if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
  // Clamped only after both sums are added: a key at 1 with a stick at -0.4 gives 0.6, and with a
  // stick at 0.5 gives 1.
  return std::clamp(sumProviders(name, true) + sumProviders(name, false), -1.0f, 1.0f);
}

float Input::getKeyAxis(std::string_view name) const {
  // An override is reported in full by getProportionalAxis, so this returns 0; a caller that adds
  // the two parts then counts it once.
  if (overrides_.find(name) != overrides_.end()) return 0;
  return std::clamp(sumProviders(name, true), -1.0f, 1.0f);
}

float Input::getProportionalAxis(std::string_view name) const {
  if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
  return std::clamp(sumProviders(name, false), -1.0f, 1.0f);
}

// Each reading is filtered on its own, so one NaN drops out without spoiling the rest. A provider
// must not add or remove providers while it is being read, as that would invalidate this loop.
float Input::sumProviders(std::string_view name, bool keys) const {
  float sum = 0;
  for (const Provider& p : providers_)
    if (p.keys == keys && p.axis == name && p.read) sum += finite(p.read());
  return sum;
}

bool Input::hasAxis(std::string_view name) const {
  return overrides_.find(name) != overrides_.end() ||
         std::any_of(providers_.begin(), providers_.end(),
                     [name](const Provider& p) { return p.axis == name; });
}

AxisProviderId Input::addAxisProvider(std::string axis, std::function<float()> provider) {
  providers_.push_back(Provider{nextProvider_, std::move(axis), std::move(provider)});
  return nextProvider_++;
}

void Input::removeAxisProvider(AxisProviderId id) {
  std::erase_if(providers_, [id](const Provider& p) { return p.id == id; });
}

void Input::setAxisOverride(const std::string& axis, std::optional<float> value) {
  if (value)
    overrides_[axis] = std::clamp(finite(*value), -1.0f, 1.0f);
  else
    overrides_.erase(axis);
}

void Input::pressKey(Key key) { queue_.push_back({Event::Kind::KeyDown, key, {}}); }
void Input::releaseKey(Key key) { queue_.push_back({Event::Kind::KeyUp, key, {}}); }
void Input::setScreenSize(Vec2 size) {
  if (size.x > 0 && size.y > 0) screenSize_ = size;
}

void Input::pointerPress(Vec2 p, int pointer) {
  queue_.push_back({Event::Kind::PointerDown, Key::Unknown, p, pointer});
}
void Input::pointerMove(Vec2 p, int pointer) {
  queue_.push_back({Event::Kind::PointerMove, Key::Unknown, p, pointer});
}
void Input::pointerRelease(Vec2 p, int pointer) {
  queue_.push_back({Event::Kind::PointerUp, Key::Unknown, p, pointer});
}
void Input::releaseAll() { queue_.push_back({Event::Kind::ReleaseAll, Key::Unknown, {}}); }

void Input::setGamepad(const GamepadState& state) {
  gamepad_ = state;
  gamepad_.leftStick = {std::clamp(finite(state.leftStick.x), -1.0f, 1.0f),
                        std::clamp(finite(state.leftStick.y), -1.0f, 1.0f)};
  gamepad_.rightStick = {std::clamp(finite(state.rightStick.x), -1.0f, 1.0f),
                         std::clamp(finite(state.rightStick.y), -1.0f, 1.0f)};
  gamepad_.leftTrigger = std::clamp(finite(state.leftTrigger), 0.0f, 1.0f);
  gamepad_.rightTrigger = std::clamp(finite(state.rightTrigger), 0.0f, 1.0f);
}

// pointerEvents_ is a running number across steps, which lets slots be ordered by their latest
// event and latest press. A repeated down on a held pointer keeps its original press number, and
// an up without a press only moves the pointer.
void Input::applyPointerEvent(const Event& e) {
  PointerSlot& slot = slots_[e.pointer];
  PointerState& p = slot.state;
  p.id = e.pointer;
  slot.touched = ++pointerEvents_;
  switch (e.kind) {
    case Event::Kind::PointerDown:
      if (!p.held) {
        p.down = true;
        slot.pressed = pointerEvents_;
      }
      p.held = true;
      break;
    case Event::Kind::PointerUp:
      if (p.held) p.up = true;
      p.held = false;
      break;
    default:
      break;
  }
  p.position = e.position;
}

void Input::endPointerStep(uint64_t stepStart) {
  // The latest press wins within the first group that has one: pressed now, held, released now.
  auto latestPressed = [this](auto pick) -> const PointerSlot* {
    const PointerSlot* best = nullptr;
    for (const auto& [id, slot] : slots_)
      if (pick(slot.state) && (!best || slot.pressed > best->pressed)) best = &slot;
    return best;
  };
  // Example: pointer 1 is pressed at event 5 and pointer 2 at event 8, so 2 is primary. When 2 is
  // released while 1 stays down, the held group finds 1 and it becomes primary again.
  const PointerSlot* primary = latestPressed([](const PointerState& p) { return p.down; });
  if (!primary) primary = latestPressed([](const PointerState& p) { return p.held; });
  if (!primary) primary = latestPressed([](const PointerState& p) { return p.up; });
  // Nothing pressed: the pointer that moved in this step last (the mouse hovering); with no
  // move either, the primary stays where it was.
  if (!primary)
    for (const auto& [id, slot] : slots_)
      if (slot.touched > stepStart && (!primary || slot.touched > primary->touched))
        primary = &slot;
  if (primary) {
    primary_ = primary->state.id;
    primaryPosition_ = primary->state.position;
  }
  pointers_.clear();
  for (const auto& [id, slot] : slots_) pointers_.push_back(slot.state);
}

void Input::input() {
  // Edges last one step, while held carries over to the next.
  for (KeyState& k : keys_) k.down = k.up = false;
  // Touches that ended in the previous frame are gone; the mouse stays where it was.
  std::erase_if(slots_,
                [](const auto& entry) { return entry.first != 0 && !entry.second.state.held; });
  for (auto& [id, slot] : slots_) slot.state.down = slot.state.up = false;
  // Must be read before the replay: endPointerStep takes a slot numbered above it as touched in
  // this step.
  const uint64_t stepStart = pointerEvents_;
  // A press and release within one frame still shows as down and up in that frame.
  for (const Event& e : queue_) {
    switch (e.kind) {
      case Event::Kind::KeyDown: {
        KeyState& k = keys_[slot(e.key)];
        if (!k.held) k.down = true;  // auto-repeat is not a new press
        k.held = true;
        break;
      }
      case Event::Kind::KeyUp: {
        KeyState& k = keys_[slot(e.key)];
        if (k.held) k.up = true;
        k.held = false;
        break;
      }
      case Event::Kind::PointerDown:
      case Event::Kind::PointerMove:
      case Event::Kind::PointerUp:
        applyPointerEvent(e);
        break;
      // Presses queued earlier in this step are released too, showing both down and up, while
      // events queued later still apply. Pointer positions stay as they were.
      case Event::Kind::ReleaseAll:
        for (KeyState& k : keys_) {
          if (k.held) k.up = true;
          k.held = false;
        }
        for (auto& [id, slot] : slots_) {
          if (slot.state.held) slot.state.up = true;
          slot.state.held = false;
        }
        break;
    }
  }
  keys_[0] = {};  // Unknown never reads pressed
  queue_.clear();
  endPointerStep(stepStart);
}

}  // namespace lr
