#include "gameplay/RandomActivation.h"

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"

void RandomShowcase::onGUI() {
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
  if (lr::GameObject* next = gameObject().child(static_cast<size_t>(lastObject)))
    next->setActive(true);
}
