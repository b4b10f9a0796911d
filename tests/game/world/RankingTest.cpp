// The live ranking: entry comparison, the rebuild's order, the board's rows and colours, the
// "F0" level text, and entries that outlive their fish.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/world/WorldFixture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "world/LeaderBoard.h"

namespace rb {
namespace {
using worldtest::World;

constexpr Color kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1}, kWhite{1, 1, 1, 1};

// Compares all four channels exactly, with no tolerance, so a board colour passes only if it is
// precisely one of the constants above.
bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Plain fish: a Stats on an object, nothing else.
struct Fish {
  explicit Fish(World& world) : w(world) {}
  World& w;
  std::vector<Stats*> all;
  // The object is built inactive so that the player flag and the name are in place before it is
  // switched on. The level has to come after the host step, because a level set earlier would be
  // replaced by the one drawn at start.
  Stats* Add(const std::string& name, float level, bool player = false) {
    GameObject* o = w.engine.CreateObject(name);
    o->SetActive(false);
    Stats* s = player ? o->AddComponent<PlayerStat>() : o->AddComponent<Stats>();
    s->isPlayer = player;
    s->playerName = name;
    o->SetActive(true);
    w.host.Step();  // its start step draws a level of its own
    s->SetLevel(level);
    all.push_back(s);
    return s;
  }
};

// The name text and the level text at the same index of the two lists form one row, so both lists
// must grow together.
LeaderBoard* Board(World& w, int rows) {
  auto* board = w.engine.CreateObject("Board")->AddComponent<LeaderBoard>();
  for (int i = 0; i < rows; ++i) {
    board->rankNameList.push_back(RectTransform::CreateObject("Name")->gameObject()->AddComponent<Text>());
    board->rankScoreList.push_back(RectTransform::CreateObject("Level")->gameObject()->AddComponent<Text>());
  }
  return board;
}

TEST(Ranking, CompareToPutsHigherFirstAndNaNEqualsEverything) {
  World w;
  Fish f{w};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float mine, theirs;
    int expected;
  };
  // A result of -1 places the left entry first: 2 against 1 gives -1, 1 against 2 gives 1. Against
  // NaN both "greater" and "less" are false, which is why those pairs count as ties.
  const Case cases[] = {{1, 2, 1}, {2, 1, -1}, {3, 3, 0}, {nan, 5, 0}, {5, nan, 0}, {nan, nan, 0}, {-1, 0, 1}};
  for (const Case& c : cases) {
    SortableRank a(*f.Add("a", c.mine)), b(*f.Add("b", c.theirs));
    EXPECT_EQ(a.CompareTo(b), c.expected) << c.mine << " vs " << c.theirs;
  }
}

TEST(Ranking, LevelsReadAsF0) {
  struct Case {
    float level;
    const char* text;
  };
  // Halves go up, not to the even digit, so 2.5 reads 3. Beyond seven digits the text keeps seven
  // significant ones and fills up with zeros: 12345665 rounds at its eighth digit to 12345670. Two
  // inputs are already changed by float storage: 123456789 is held as 123456792 and reads
  // 123456800, and 16777217 is held as 16777216 and reads 16777220.
  const Case cases[] = {
      {0, "0"},
      {10.6f, "11"},
      {10.4f, "10"},
      {2.5f, "3"},
      {0.5f, "1"},
      {199.99f, "200"},
      {1234567, "1234567"},
      {1234566.5f, "1234567"},  // a half at the seventh digit goes up as well
      {9999999, "9999999"},
      {123456789.0f, "123456800"},
      {12345665.0f, "12345670"},
      {16777217.0f, "16777220"},
      {1e10f, "10000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(LeaderBoard::FormatF0(c.level), c.text) << c.level;
}

TEST(Ranking, RebuildSortsHighestFirstFromRegistrationOrderAndIsRepeatable) {
  World w;
  Fish f{w};
  EnemyGenerator* g = w.Generator({0, 4}, {0, 4}, 4, 4);
  g->rankUpdateCounter = 0;  // a rebuild every frame
  LeaderBoard* board = Board(w, 5);
  g->leaderBoardScript = board;
  const float levels[] = {5, 9, 1, 9, 7, std::numeric_limits<float>::quiet_NaN(), 3};
  // The fixture's generator has no bots of its own by default, so the ranking holds just these
  // seven fish, registered in the order f0 to f6.
  for (size_t i = 0; i < std::size(levels); ++i) g->Register(*f.Add("f" + std::to_string(i), levels[i]));
  g->gameObject()->SetActive(true);
  ASSERT_TRUE(w.host.RunUntil([&] { return g->doWorkSet(); }, 1));
  w.host.Step();
  auto names = [&] {
    std::vector<std::string> out;
    for (auto& t : board->rankNameList) out.push_back(t->text);
    return out;
  };
  std::vector<std::string> first = names();
  // A NaN that ties with everything makes the comparison inconsistent: 9 and 1 both equal NaN but
  // not each other. No particular order is therefore expected here, only that each rebuild from
  // the same input gives the same one.
  for (int i = 0; i < 5; ++i) {
    w.host.Step();
    EXPECT_EQ(names(), first);
  }
  // Without the NaN: plain highest-first, the two 9s in registration order.
  f.all[5]->SetLevel(0);
  w.host.Step();
  // The levels are now 5, 9, 1, 9, 7, 0, 3. The five rows take 9, 9, 7, 5 and 3, which leaves f2
  // and f5 off the board.
  EXPECT_EQ(names(), (std::vector<std::string>{"f1", "f3", "f4", "f0", "f6"}));
  // Levels change, the board follows on the next rebuild.
  f.all[2]->SetLevel(100);
  w.host.Step();
  EXPECT_EQ(board->rankNameList[0]->text, "f2");
  EXPECT_EQ(board->rankScoreList[0]->text, "100");
}

struct BoardCase {
  const char* what;
  int playerPlace;  // 0-based place of the player among 20
  std::vector<int> rowPlaces;  // which place each of the 5 rows shows
  int greenRow;
};

TEST(Ranking, BoardRowsColoursAndThePlayersLastRow) {
  const BoardCase cases[] = {
      {"player third", 2, {0, 1, 2, 3, 4}, 2},
      {"player fifteenth", 14, {0, 1, 2, 3, 14}, 4},
      {"player first", 0, {0, 1, 2, 3, 4}, 0},
      {"player fifth", 4, {0, 1, 2, 3, 4}, 4},
  };
  for (const BoardCase& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    Fish f{w};
    LeaderBoard* board = Board(w, 5);
    // The entries are owned here, while the sorted list only borrows pointers to them, so both
    // must stay alive through the updates below.
    std::vector<std::unique_ptr<SortableRank>> entries;
    std::vector<SortableRank*> sorted;
    for (int place = 0; place < 20; ++place) {
      bool player = place == c.playerPlace;
      std::string name = player ? "You" : (place == 1 ? "Boss" : "Bot" + std::to_string(place));
      // Levels fall by 10 per place, from 1000 down to 810, so the list is already in ranking
      // order when it reaches the board. The player at place 14 has 860.
      entries.push_back(std::make_unique<SortableRank>(*f.Add(name, 1000.0f - 10.0f * float(place), player)));
      sorted.push_back(entries.back().get());
    }
    board->UpdateList(sorted, true);
    for (int row = 0; row < 5; ++row) {
      const FishRecord& r = sorted[size_t(c.rowPlaces[size_t(row)])]->record();
      EXPECT_EQ(board->rankNameList[size_t(row)]->text, r.playerName) << "row " << row;
      EXPECT_EQ(board->rankScoreList[size_t(row)]->text, LeaderBoard::FormatF0(r.level));
      // Green is tested before red, so the player's row is green whatever its name. "Boss" sits at
      // place 1 in each case and is expected in red on the second row.
      Color expected = row == c.greenRow ? kGreen : (r.playerName == "Boss" ? kRed : kWhite);
      EXPECT_TRUE(Same(board->rankNameList[size_t(row)]->color, expected)) << "row " << row;
      EXPECT_TRUE(Same(board->rankScoreList[size_t(row)]->color, expected)) << "row " << row;
    }
    // Without the request the last row keeps the fifth fish.
    if (c.playerPlace > 4) {
      board->UpdateList(sorted, false);
      EXPECT_EQ(board->rankNameList[4]->text, sorted[4]->record().playerName);
      EXPECT_TRUE(Same(board->rankNameList[4]->color, kWhite));
    }
  }
}

TEST(Ranking, AnEntryOutlivesItsFish) {
  World w;
  Fish f{w};
  LeaderBoard* board = Board(w, 2);
  Stats* gone = f.Add("Gone", 500);
  Stats* player = f.Add("You", 200, true);
  SortableRank a(*gone), b(*player);
  // The level changes after the entry was made and before the fish is destroyed. Reading 750
  // below, not 500, shows that the entry keeps the last level its fish had.
  gone->SetLevel(750.4f);
  w.engine.DestroyImmediate(gone->gameObject());
  w.host.Step();
  EXPECT_FALSE(a.characterStats);
  board->UpdateList({&a, &b}, true);
  EXPECT_EQ(board->rankNameList[0]->text, "Gone");
  EXPECT_EQ(board->rankScoreList[0]->text, "750");
  // Comparison has to work from the kept record as well, since the left fish is gone: 750.4
  // against 200 puts it first.
  EXPECT_EQ(a.CompareTo(b), -1);
}

}  // namespace
}  // namespace rb
