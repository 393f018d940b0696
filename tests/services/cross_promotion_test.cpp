// The cross-promotion panel over the test's own resources (tests/services/assets): the shared
// list, the rotation's timing, both layouts and the faulty lists.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"
#include "services/ZKR_CrossPromotion.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

using ::testing::ElementsAre;

class CrossPromotionTest : public ServicesFixture {
 protected:
  // Raw pointers into the world, which owns the objects; they are valid only while it lives and
  // the objects are not destroyed.
  struct Panel {
    ZKR_CrossPromotion* promo;
    lr::GameObject* panel;
    lr::GameObject* banner;
    lr::GameObject* frame;
    lr::Image* bannerIcon;
    lr::Image* frameIcon;
    lr::Text* bannerName;
  };

  // Builds the object tree the component works on and fills its fields before the first frame, so
  // its start sees them all. Only the banner has a name text; the frame has just an icon.
  Panel build(Developers developer, Promo type, bool enabled = true) {
    lr::World& w = world();
    Panel p{};
    p.panel = &w.createObject("PromotionPanel");
    p.banner = &w.createObject("BannerPanel", p.panel);
    p.frame = &w.createObject("FramePanel", p.panel);
    p.bannerIcon = &w.createObject("Icon", p.banner).addComponent<lr::Image>();
    p.bannerName = &w.createObject("Name", p.banner).addComponent<lr::Text>();
    p.frameIcon = &w.createObject("Icon", p.frame).addComponent<lr::Image>();
    // A marker: as long as it stays, no game has been written to the banner.
    p.bannerName->setText("authored");
    auto& promo = w.createObject("CrossPromotion").addComponent<ZKR_CrossPromotion>();
    promo.EnabePromotion = enabled;
    promo.Developr = developer;
    promo.PromoType = type;
    promo.PromotionPanel = lr::Ref<lr::GameObject>(*p.panel);
    promo.BannerPanel = lr::Ref<lr::GameObject>(*p.banner);
    promo.FramePanel = lr::Ref<lr::GameObject>(*p.frame);
    promo.Icon_banner = lr::Ref<lr::Image>(*p.bannerIcon);
    promo.Icon_frame = lr::Ref<lr::Image>(*p.frameIcon);
    promo.Name_banner = lr::Ref<lr::Text>(*p.bannerName);
    p.promo = &promo;
    return p;
  }

  // Steps in frames of 0.02 s up to `seconds` of game time since the first frame.
  void runTo(double seconds) {
    while (world().time().time + 1e-9 < seconds) tick(0.02);
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Games& g : ZKR_CrossPromotion::PromoGames(*world_)) out.push_back(g.Name);
    return out;
  }

  // Points asset lookups at the test's own folder. It is set after the base fixture is constructed
  // and before a test body runs, so the game lists come from there.
  lr::test::ScopedEnv assets_{"LONGROAD_ASSETS", sourcePath("tests/services/assets").string()};
};

// The first game appears one second after the start and the next ones follow every 5 s: 1, 6, 11,
// and at 16 the three games wrap round to the first.
TEST_F(CrossPromotionTest, ThreeGamesEveryFiveSecondsShowAtOneSixElevenAndSixteen) {
  Panel p = build(Developers::Velmora, Promo::Banner);
  struct Step {
    double at;
    const char* name;
    const char* link;
  };
  // The probes lie 0.04 s, two frames, off the expected changes, so a frame of rounding does not
  // matter while a wrong delay does.
  const Step steps[] = {
      {0.96, "authored", ""},
      {1.04, "Alpha Drive", "https://store.example.com/store/apps/details?id=com.test.alpha"},
      {5.96, "Alpha Drive", "https://store.example.com/store/apps/details?id=com.test.alpha"},
      {6.04, "Beta Boat", "https://store.example.com/store/apps/details?id=com.test.beta"},
      {11.04, "Gamma Jet", "https://store.example.com/store/apps/details?id=com.test.gamma"},
      {15.96, "Gamma Jet", "https://store.example.com/store/apps/details?id=com.test.gamma"},
      {16.04, "Alpha Drive", "https://store.example.com/store/apps/details?id=com.test.alpha"},
  };
  for (const Step& s : steps) {
    runTo(s.at);
    EXPECT_EQ(p.bannerName->text(), s.name) << "at " << s.at;
    EXPECT_EQ(p.promo->promoLink, s.link) << "at " << s.at;
  }
  EXPECT_TRUE(p.panel->activeSelf());
  EXPECT_TRUE(p.banner->activeSelf());
  EXPECT_FALSE(p.frame->activeSelf());
}

TEST_F(CrossPromotionTest, TheListIsReadInFileOrderWithIconsWhereTheyExist) {
  build(Developers::Velmora, Promo::Banner);
  // The list is read at the panel's start, in its first frame, a second before the first game
  // shows.
  tick();
  EXPECT_TRUE(ZKR_CrossPromotion::Initialized(world()));
  const auto& games = ZKR_CrossPromotion::PromoGames(world());
  ASSERT_EQ(games.size(), 3u);
  EXPECT_THAT(names(), ElementsAre("Alpha Drive", "Beta Boat", "Gamma Jet"));
  EXPECT_EQ(games[1].BundleID, "com.test.beta");
  EXPECT_EQ(games[1].AppID, "2");
  ASSERT_TRUE(games[0].Icon);
  EXPECT_FALSE(games[0].Icon->placeholder());
  // A game without an icon has a null sprite here, not a placeholder, so the panel can leave the
  // slot empty.
  EXPECT_FALSE(games[1].Icon);
}

TEST_F(CrossPromotionTest, AGameWithoutAnIconRotatesWithAnEmptySlot) {
  Panel p = build(Developers::Velmora, Promo::Banner);
  runTo(1.04);
  EXPECT_TRUE(p.bannerIcon->sprite());
  runTo(6.04);
  EXPECT_EQ(p.bannerName->text(), "Beta Boat");
  // The icon of Alpha Drive must be taken away, or it would stand beside the name Beta Boat.
  EXPECT_FALSE(p.bannerIcon->sprite());
  runTo(11.04);
  EXPECT_TRUE(p.bannerIcon->sprite());
}

TEST_F(CrossPromotionTest, TheFrameShowsNoNameButSetsTheLink) {
  Panel p = build(Developers::Velmora, Promo::Frame);
  runTo(1.04);
  EXPECT_EQ(p.bannerName->text(), "authored");
  // The name is still recorded in the component although no text shows it.
  EXPECT_EQ(p.promo->promoName, "Alpha Drive");
  EXPECT_TRUE(p.frameIcon->sprite());
  EXPECT_FALSE(p.bannerIcon->sprite());
  EXPECT_EQ(p.promo->promoLink, "https://store.example.com/store/apps/details?id=com.test.alpha");
  EXPECT_TRUE(p.frame->activeSelf());
  EXPECT_FALSE(p.banner->activeSelf());
}

TEST_F(CrossPromotionTest, ASecondPanelOfAnotherDeveloperShowsTheFirstList) {
  Panel first = build(Developers::Velmora, Promo::Banner);
  runTo(6.04);
  EXPECT_EQ(first.bannerName->text(), "Beta Boat");
  Panel second = build(Developers::Quintar, Promo::Banner);
  // The second panel starts just after 6.04 s and shows its first game at about 7.06 s, while the
  // first panel stays on Beta Boat until 11 s. The list belongs to the world and was already read,
  // so the second panel's own developer is not used.
  runTo(7.1);  // one second after its start
  EXPECT_EQ(second.bannerName->text(), "Alpha Drive");
  EXPECT_EQ(first.bannerName->text(), "Beta Boat");
  EXPECT_THAT(names(), ElementsAre("Alpha Drive", "Beta Boat", "Gamma Jet"));
}

TEST_F(CrossPromotionTest, ADisabledPanelIsHiddenAndNeverRotates) {
  Panel p = build(Developers::Velmora, Promo::Banner, /*enabled=*/false);
  runTo(7);
  EXPECT_FALSE(p.panel->activeSelf());
  EXPECT_EQ(p.bannerName->text(), "authored");
  EXPECT_FALSE(p.promo->isInvoking("RepeatPromo"));
  p.promo->OpenPromoGame();
  EXPECT_TRUE(app().openedURLs().empty());
  EXPECT_TRUE(ZKR_CrossPromotion::Initialized(world()));  // the list is read all the same
}

TEST_F(CrossPromotionTest, OpeningBeforeTheFirstGameOpensNothingAndAfterItTheStorePage) {
  Panel p = build(Developers::Velmora, Promo::Banner);
  // The list is read by now, but promoLink stays empty until the first game shows at 1 s.
  tick();
  p.promo->OpenPromoGame();
  EXPECT_TRUE(app().openedURLs().empty());
  runTo(1.04);
  p.promo->OpenPromoGame();
  EXPECT_THAT(app().openedURLs(),
              ElementsAre("https://store.example.com/store/apps/details?id=com.test.alpha"));
}

// A faulty list stops where it is faulty: no rotation, panels as authored, and the next panel
// to start reads a list again.
struct BadList {
  Developers developer;
  // Games read before the fault; they stay in the list.
  std::vector<std::string> kept;
  const char* line;
};

void PrintTo(const BadList& b, std::ostream* out) { *out << b.line; }

class CrossPromotionBadListTest : public CrossPromotionTest,
                                  public ::testing::WithParamInterface<BadList> {};

TEST_P(CrossPromotionBadListTest, StopsThereAndLeavesTheListUninitialised) {
  const BadList& bad = GetParam();
  Panel p = build(bad.developer, Promo::Frame);
  // The opposite of what a working Frame panel would show, so a layout change made by its start is
  // noticed below.
  p.banner->setActive(true);
  p.frame->setActive(false);
  runTo(7);
  EXPECT_TRUE(log_.contains(lr::LogLevel::Error, bad.line));
  EXPECT_FALSE(ZKR_CrossPromotion::Initialized(world()));
  EXPECT_EQ(names(), bad.kept);
  EXPECT_FALSE(p.promo->isInvoking("RepeatPromo"));
  EXPECT_TRUE(p.banner->activeSelf());
  EXPECT_FALSE(p.frame->activeSelf());
  EXPECT_TRUE(p.promo->promoLink.empty());

  // The failed list left the world uninitialised, so this panel reads its own developer's list,
  // which comes after the games kept. After Dravik the front is still Dravik One; where nothing
  // was kept it is Quintar One. The panel starts at about 7 s, so its first game is due just after
  // 8 s.
  Panel next = build(Developers::Quintar, Promo::Banner);
  runTo(8.1);
  EXPECT_TRUE(ZKR_CrossPromotion::Initialized(world()));
  EXPECT_EQ(next.bannerName->text(), bad.kept.empty() ? "Quintar One" : bad.kept.front());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CrossPromotionBadListTest,
    ::testing::Values(
        BadList{Developers::Dravik, {"Dravik One"}, "game 2 lacks a name, bundleid or appid"},
        BadList{Developers::Ostrel, {}, "is not an XML game list"},
        BadList{Developers::Peltra, {}, "no game list CrossPromotion/Developers/Peltra"}),
    [](const auto& info) {
      // The null pointer only selects the enum's description by type. The lookup is dereferenced
      // unchecked, so each developer used here needs a described name.
      return std::string(*describeEnum(static_cast<Developers*>(nullptr))
                              .nameOf(static_cast<int>(info.param.developer)));
    });

}  // namespace
}  // namespace services_test
