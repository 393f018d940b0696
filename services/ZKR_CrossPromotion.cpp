/*
 * Runs a rotating panel that advertises other games. The first panel to start parses an XML list
 * from the resources into a store shared by the world, and later panels reuse it. Start then
 * switches on the chosen layout and sets a repeating call that shows one game, prepares its store
 * link and moves on. The list is shared, but the position in it belongs to each panel. If loading
 * fails, start ends early: no rotation begins and the panel objects stay as the scene left them.
 */
#include "services/ZKR_CrossPromotion.h"

#include <string_view>

#include "core/StoreLinks.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/world.h"
#include "platform/sdk/xml.h"
#include "platform/ui/graphics.h"
#include "platform/ui/texture.h"

// These strings become folder names in the resource paths, so changing one also means moving its
// files. The pointer parameter only selects the overload and is not read.
const lr::EnumDesc& describeEnum(Developers*) {
  static const lr::EnumDesc desc{
      "Developers", {{"Velmora", 0}, {"Quintar", 1}, {"Dravik", 2}, {"Ostrel", 3}, {"Peltra", 4}}};
  return desc;
}

const lr::EnumDesc& describeEnum(Promo*) {
  static const lr::EnumDesc desc{"Promo", {{"Banner", 0}, {"Frame", 1}}};
  return desc;
}

CrossPromotionGames& CrossPromotionGames::of(lr::World& world) {
  return world.context().ensure<CrossPromotionGames>();
}

bool ZKR_CrossPromotion::Initialized(lr::World& world) {
  return CrossPromotionGames::of(world).Initialized;
}

const std::vector<Games>& ZKR_CrossPromotion::PromoGames(lr::World& world) {
  return CrossPromotionGames::of(world).PromoGames;
}

namespace {

// For example, Dravik is looked up as 2 and gives "Dravik". A number outside the table gives an
// empty name instead of a crash.
std::string developerName(Developers d) {
  const std::string* name =
      describeEnum(static_cast<Developers*>(nullptr)).nameOf(static_cast<int>(d));
  return name ? *name : std::string();
}

void setActive(const lr::Ref<lr::GameObject>& ref, bool active) {
  if (lr::GameObject* o = ref.get()) o->setActive(active);
}

}  // namespace

void ZKR_CrossPromotion::start() {
  // The list is loaded before EnabePromotion is looked at, so even a switched-off panel fills it
  // for the others. Once it is loaded, a panel's own Developr no longer matters.
  if (!CrossPromotionGames::of(world()).Initialized && !GetGames()) return;
  if (!EnabePromotion) {
    setActive(PromotionPanel, false);
    return;
  }
  // The first game appears after 1 second; with the default rate of 5 the next ones follow at 6
  // and 11. The string must match the name that describe registers for RepeatPromo.
  invokeRepeating("RepeatPromo", 1, RepeatRate);
  setActive(PromotionPanel, true);
  if (PromoType == Promo::Frame) {
    setActive(FramePanel, true);
    setActive(BannerPanel, false);
  } else if (PromoType == Promo::Banner) {
    setActive(BannerPanel, true);
    setActive(FramePanel, false);
  }
}

bool ZKR_CrossPromotion::GetGames() {
  const std::string developer = developerName(Developr);
  const std::string listPath = "CrossPromotion/Developers/" + developer;
  const lr::Resources resources;
  std::string error;
  std::optional<std::string> text = resources.readText(listPath, &error);
  if (!text) {
    lr::Log::error("ZKR_CrossPromotion: no game list " + listPath + ": " + error);
    return false;
  }
  DeveloperFile = *text;
  std::optional<lr::XmlNode> doc = lr::parseXml(*text, &error);
  if (!doc || doc->children.empty()) {
    lr::Log::error("ZKR_CrossPromotion: " + listPath + " is not an XML game list" +
                   (doc ? std::string() : ": " + error));
    return false;
  }
  CrossPromotionGames& shared = CrossPromotionGames::of(world());
  // The last child is taken as the list, so any nodes before it are skipped. The check for empty
  // children above is what makes back() valid.
  const lr::XmlNode& container = doc->children.back();
  for (size_t i = 0; i < container.children.size(); ++i) {
    const lr::XmlNode& game = container.children[i];
    const lr::XmlNode* name = game.child("name");
    const lr::XmlNode* bundle = game.child("bundleid");
    const lr::XmlNode* app = game.child("appid");
    if (name == nullptr || bundle == nullptr || app == nullptr) {
      // The game number in the log counts from one: i = 2 is reported as game 3.
      lr::Log::error("ZKR_CrossPromotion: " + listPath + ": game " + std::to_string(i + 1) +
                     " lacks a name, bundleid or appid element; the list stops there");
      return false;
    }
    Games g{std::string(name->innerText()), nullptr, std::string(bundle->innerText()),
            std::string(app->innerText())};
    // The bundle id comes from the game's own resources; Resources refuses any path that
    // would leave the assets folder all the same.
    const std::string iconPath = "CrossPromotion/Icons/" + developer + "/" + g.BundleID;
    // Without the check for an empty id the path would name the developer's folder instead of an
    // icon. A game without an icon is still listed.
    if (!g.BundleID.empty() && resources.exists(iconPath)) g.Icon = lr::Sprite::get(iconPath);
    shared.PromoGames.push_back(std::move(g));
  }
  // Set only after each entry has been read, so the flag stands for a complete list.
  shared.Initialized = true;
  return true;
}

void ZKR_CrossPromotion::RepeatPromo() {
  const std::vector<Games>& games = CrossPromotionGames::of(world()).PromoGames;
  if (games.empty()) return;
  // index is also registered as state, so it can hold a value this method did not compute;
  // anything out of range restarts at the first game.
  if (index < 0 || static_cast<size_t>(index) >= games.size()) index = 0;
  const Games& g = games[static_cast<size_t>(index)];
  if (PromoType == Promo::Banner) {
    if (lr::Image* icon = Icon_banner.get()) icon->setSprite(g.Icon);
    promoName = g.Name;
    if (lr::Text* name = Name_banner.get()) name->setText(promoName);
  } else if (PromoType == Promo::Frame) {
    if (lr::Image* icon = Icon_frame.get()) icon->setSprite(g.Icon);
    promoName = g.Name;
  }
  // Set together with the icon, so a tap opens the game now on show and not the next one.
  promoLink = StoreLinks::AppDetailsPage(g.BundleID);
  // With three games the index runs 0, 1, 2 and back to 0, because 2 + 1 reaches the size.
  index = static_cast<size_t>(index) + 1 >= games.size() ? 0 : index + 1;
}

void ZKR_CrossPromotion::OpenPromoGame() { StoreLinks::Open(promoLink); }
