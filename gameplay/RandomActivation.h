#pragma once
// Rotating showcases: one random child of the object shows at a time; a new pick every
// waitTime seconds of real time (the same child may come again). The first pick happens on
// the first GUI pass. RandomActivation and RandomActivationRectangle are the same behaviour
// under the two names scenes use. When the shown child is destroyed (a list of entries
// rebuilt under the showcase), one of the children that stay shows at once.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/type_info.h"

class RandomShowcase : public lr::Component {
 public:
  float waitTime = 15;  // seconds

  void onGUI() override;
  int shownChild() const { return lastObject; }

 protected:
  // The shared fields, described on the concrete type (a base member seen as the type's own).
  template <class T>
  static void describeShowcase(lr::TypeBuilder<T>& t) {
    t.field("waitTime", static_cast<float T::*>(&RandomShowcase::waitTime));
    t.state("lastObject", static_cast<int T::*>(&RandomShowcase::lastObject));
    t.state("counter", static_cast<float T::*>(&RandomShowcase::counter));
    t.state("isShowFirstTime", static_cast<bool T::*>(&RandomShowcase::isShowFirstTime));
  }

  int lastObject = 0;
  float counter = 0;
  bool isShowFirstTime = false;

 private:
  void showRandomChild();
  lr::Ref<lr::GameObject> shown_;  // the child showRandomChild showed last
};

class RandomActivation : public RandomShowcase {
  LR_COMPONENT(RandomActivation)
  static void describe(lr::TypeBuilder<RandomActivation>& t) { describeShowcase(t); }
};

class RandomActivationRectangle : public RandomShowcase {
  LR_COMPONENT(RandomActivationRectangle)
  static void describe(lr::TypeBuilder<RandomActivationRectangle>& t) { describeShowcase(t); }
};
