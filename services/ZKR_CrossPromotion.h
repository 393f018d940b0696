#pragma once
// The cross-promotion panel: shows the developer's other games one at a time (icon, and in the
// banner layout also the name), switching every RepeatRate seconds; a tap opens the game's
// store page. The game list is read once from the game's resources and shared by every panel.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/type_info.h"

namespace lr {
class Image;
class Sprite;
class Text;
class World;
}  // namespace lr

// The value names are also the resource folder names.
enum class Developers { Velmora = 0, Quintar = 1, Dravik = 2, Ostrel = 3, Peltra = 4 };
const lr::EnumDesc& describeEnum(Developers*);

enum class Promo { Banner = 0, Frame = 1 };
const lr::EnumDesc& describeEnum(Promo*);

struct Games {
  std::string Name;
  std::shared_ptr<const lr::Sprite> Icon;  // empty when the game has no icon resource
  std::string BundleID;
  std::string AppID;
};

// The list shared by all panels of a world (the world's context owns it): filled by the
// first panel that loads one.
struct CrossPromotionGames {
  static CrossPromotionGames& of(lr::World& world);

  bool Initialized = false;
  std::vector<Games> PromoGames;
};

class ZKR_CrossPromotion : public lr::Component {
  LR_COMPONENT(ZKR_CrossPromotion)

  bool EnabePromotion = true;
  Developers Developr = Developers::Velmora;
  Promo PromoType = Promo::Banner;
  float RepeatRate = 5;
  lr::Ref<lr::GameObject> PromotionPanel;
  lr::Ref<lr::GameObject> BannerPanel;
  lr::Ref<lr::GameObject> FramePanel;
  lr::Ref<lr::Image> Icon_banner;
  lr::Ref<lr::Image> Icon_frame;
  lr::Ref<lr::Text> Name_banner;

  std::string DeveloperFile;
  std::string promoLink;
  std::string promoName;
  int index = 0;

  void start() override;
  // Opens the store page of the game on show; nothing while none has been shown.
  void OpenPromoGame();

  // The shared list of this panel's world.
  static bool Initialized(lr::World& world);
  static const std::vector<Games>& PromoGames(lr::World& world);

  static void describe(lr::TypeBuilder<ZKR_CrossPromotion>& t) {
    t.field("EnabePromotion", &ZKR_CrossPromotion::EnabePromotion);
    t.field("Developr", &ZKR_CrossPromotion::Developr);
    t.field("PromoType", &ZKR_CrossPromotion::PromoType);
    t.field("RepeatRate", &ZKR_CrossPromotion::RepeatRate);
    t.field("PromotionPanel", &ZKR_CrossPromotion::PromotionPanel);
    t.field("BannerPanel", &ZKR_CrossPromotion::BannerPanel);
    t.field("FramePanel", &ZKR_CrossPromotion::FramePanel);
    t.field("Icon_banner", &ZKR_CrossPromotion::Icon_banner);
    t.field("Icon_frame", &ZKR_CrossPromotion::Icon_frame);
    t.field("Name_banner", &ZKR_CrossPromotion::Name_banner);
    t.state("DeveloperFile", &ZKR_CrossPromotion::DeveloperFile);
    t.state("promoLink", &ZKR_CrossPromotion::promoLink);
    t.state("promoName", &ZKR_CrossPromotion::promoName);
    t.state("index", &ZKR_CrossPromotion::index);
    t.method("OpenPromoGame", &ZKR_CrossPromotion::OpenPromoGame);
    t.method("RepeatPromo", &ZKR_CrossPromotion::RepeatPromo);
  }

 private:
  // Reads the developer's list into the shared one; false (logged) where it stopped early.
  bool GetGames();
  void RepeatPromo();
};
