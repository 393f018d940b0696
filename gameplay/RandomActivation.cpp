#include "gameplay/RandomActivation.h"

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"

void RandomShowcase::onGUI() {
  // Children on their way out leave at the end of the frame: pick among those that stay, from
  // the next pass on.
  for (const lr::GameObject* c : gameObject().children())
    if (c->destroyed()) return;
  // The shown child is gone: show another now rather than nothing until waitTime has passed.
  if (isShowFirstTime && !shown_.alive()) isShowFirstTime = false;
  const size_t children = gameObject().childCount();
  if (children > 0 && !isShowFirstTime) {
    isShowFirstTime = true;
    showRandomChild();
    return;
  }
  counter += world().time().unscaledDeltaTime;
  if (!(counter > waitTime)) return;
  counter = 0;
  if (children == 0) return;
  showRandomChild();
}

void RandomShowcase::showRandomChild() {
  const int count = static_cast<int>(gameObject().childCount());
  if (lr::GameObject* last = gameObject().child(static_cast<size_t>(lastObject)))
    last->setActive(false);
  lastObject = lr::Random::range(0, count);
  shown_ = lr::Ref<lr::GameObject>(gameObject().child(static_cast<size_t>(lastObject)));
  if (lr::GameObject* next = shown_.get()) next->setActive(true);
}
