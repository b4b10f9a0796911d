// A stored name of any length, drawn by the real renderer and its fonts: the menu's player
// card, the stored leaderboard, the live ranking and the fish's name tag show it cut with "…"
// to their boxes, and nothing hands the text backend the whole name.
#include <gtest/gtest.h>

#include <string>

#include "e2e/OffscreenGame.h"
#include "match/GameManager.h"
#include "platform/ui/TextMetrics.h"

namespace rb {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

// Counts the drawn texts that start like `name`, checking that each is cut to its box.
int CutNames(const std::vector<DrawText>& texts, const std::string& name) {
  int cut = 0;
  for (const DrawText& t : texts) {
    EXPECT_LT(t.text.size(), 500u) << "a text of " << t.text.size() << " bytes reached the backend";
    if (t.text.compare(0, 3, name, 0, 3) != 0) continue;
    const std::string_view s(t.text);
    EXPECT_TRUE(s.size() >= kEllipsis.size() && s.substr(s.size() - kEllipsis.size()) == kEllipsis) << t.text;
    EXPECT_LE(TextMetrics::Width(t.text, t.fontSize, t.bold), t.rect.w + 0.5f) << t.text;
    ++cut;
  }
  return cut;
}

TEST(LongNames, AStoredNameOfAHundredThousandCharactersIsCutToEveryBox) {
  const std::string name(100000, 'M');
  const std::string rival = "Bo" + std::string(99998, 'b');
  for (bool portrait : {false, true}) {
    SCOPED_TRACE(portrait ? "portrait" : "landscape");
    test::OffscreenGame game(portrait);
    // As if named earlier in this run: the first play scene of a run names the player "You".
    GameManager::oneTimeWork = true;
    game.store.SetString(Keys::Name, name);
    game.store.SetInt(Keys::ListMade, 1);
    game.store.SetString("Rank1Name", rival);
    game.host->engine().LoadSceneNow(0);
    // The menu's player card.
    EXPECT_EQ(CutNames(game.Texts(260), name), 1);
    ASSERT_TRUE(GameManager::instance);
    GameManager::instance->OpenGlobalLeaderBoard();
    EXPECT_EQ(CutNames(game.Texts(60), rival), 1);
    GameManager::instance->Back();
    game.Texts(30);
    // In a match: the live ranking's row and the fish's own name tag.
    GameManager::instance->Play();
    EXPECT_EQ(CutNames(game.Texts(60 * 6), name), 2);
  }
}

}  // namespace
}  // namespace rb
