// The menu panels on a bare engine: the matchmaking reveal, the stored leaderboard and the
// name entry field.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "common/Keys.h"
#include "match/Menus.h"
#include "platform/core/HeadlessHost.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/GameRun.h"

namespace rb {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Bare {
  MemoryStore store;
  HeadlessHost host;
  explicit Bare(uint64_t seed = 5) {
    test::ResetGameStatics();
    host.engine().SetStore(&store);
    host.engine().random().Seed(seed);
  }
  Engine& engine() { return host.engine(); }
  double Now() { return TicksToSeconds(engine().clock().gameTicks); }
};

// ---------------------------------------------------------------- matchmaking

struct Slot {
  GameObject* root;
  GameObject* searching;
  GameObject* flag;
  GameObject* name;
  bool Found() const { return !searching->activeSelf() && flag->activeSelf() && name->activeSelf(); }
  bool Searching() const { return searching->activeSelf() && !flag->activeSelf() && !name->activeSelf(); }
};

struct Reveal : Bare {
  GameObject* screen = nullptr;
  MatchMaking* mm = nullptr;
  std::vector<Slot> slots;
  Reveal(int count, Vec2 range) {
    screen = engine().CreateObject("MatchMaking");
    for (int i = 0; i < count; ++i) {
      GameObject* root = engine().CreateObject("Slot" + std::to_string(i), &screen->transform());
      Slot s{root, engine().CreateObject("Searching", &root->transform()),
             engine().CreateObject("Flag", &root->transform()), engine().CreateObject("Name", &root->transform())};
      s.flag->SetActive(false);
      s.name->SetActive(false);
      slots.push_back(s);
    }
    mm = screen->AddComponent<MatchMaking>();
    mm->timeRange = range;
    for (const Slot& s : slots) mm->players.push_back(s.root);
  }
  int FoundCount() const {
    int n = 0;
    for (const Slot& s : slots) n += s.Found();
    return n;
  }
};

// With a fixed wait the screen reveals one slot at start and one per wait, and hides itself one
// wait after the last reveal; with no slots it hides in its first frame.
TEST(MatchMakingReveal, RevealsOnePerWaitAndHidesOneWaitAfterTheLast) {
  for (int count : {0, 1, 4}) {
    SCOPED_TRACE(count);
    Reveal r(count, {0.5f, 0.5f});
    r.host.Step(kFrame);
    const double t0 = r.Now();  // the first reveal
    auto runTo = [&](double t) {
      while (r.Now() < t - 1e-9) r.host.Step(kFrame);
    };
    EXPECT_EQ(r.FoundCount(), count > 0 ? 1 : 0);
    EXPECT_EQ(r.screen->activeSelf(), count > 0);
    for (int k = 1; k <= count; ++k) {
      runTo(t0 + 0.5 * k - kFrame);
      EXPECT_EQ(r.FoundCount(), k) << "just before wait " << k << " ends";
      EXPECT_TRUE(r.screen->activeSelf());
      runTo(t0 + 0.5 * k + kFrame);
      EXPECT_EQ(r.FoundCount(), std::min(k + 1, count)) << "just after wait " << k << " ends";
      EXPECT_EQ(r.screen->activeSelf(), k < count);
    }
  }
}

// Whatever the draws, the last slot of the list is revealed last and every slot ends found.
TEST(MatchMakingReveal, LastSlotOfTheListIsRevealedLast) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    Reveal r(5, {0.1f, 0.3f});
    r.engine().random().Seed(seed);
    r.host.Step(kFrame);
    while (r.FoundCount() < 4) {
      ASSERT_TRUE(r.slots[4].Searching()) << "seed " << seed;
      r.host.Step(kFrame);
    }
    r.host.Run(0.65);
    EXPECT_EQ(r.FoundCount(), 5);
    EXPECT_FALSE(r.screen->activeSelf());
  }
}

// The waits count game time: with the clock stopped no further slot is revealed.
TEST(MatchMakingReveal, WaitsStallWhileTheGameClockIsStopped) {
  Reveal r(3, {0.2f, 0.4f});
  r.host.Step(kFrame);
  Time::SetTimeScale(0);
  r.host.Run(3);
  EXPECT_EQ(r.FoundCount(), 1);
  Time::SetTimeScale(1);
  r.host.Run(1);
  EXPECT_EQ(r.FoundCount(), 3);
  EXPECT_FALSE(r.screen->activeSelf());
}

// A slot destroyed before its turn is skipped without harm.
TEST(MatchMakingReveal, DestroyedSlotIsDroppedFromTheList) {
  Reveal r(2, {0.2f, 0.2f});
  r.engine().Destroy(r.slots[0].root);
  r.engine().Destroy(r.slots[1].root);
  r.host.Run(1);
  EXPECT_TRUE(r.mm->players.empty());
  EXPECT_FALSE(r.screen->activeSelf());
}

// ---------------------------------------------------------------- stored leaderboard

struct Board : Bare {
  GlobalLeaderBoard* board = nullptr;
  std::vector<Text*> names, values;
  void Show(int rows = 10) {
    names.clear();
    values.clear();
    RectTransform* root = RectTransform::CreateObject("Board");
    for (int i = 0; i < rows; ++i) {
      names.push_back(RectTransform::CreateObject("N", &root->transform())->gameObject()->AddComponent<Text>());
      values.push_back(RectTransform::CreateObject("V", &root->transform())->gameObject()->AddComponent<Text>());
    }
    board = root->gameObject()->AddComponent<GlobalLeaderBoard>();
    for (Text* t : names) board->globalRankList.push_back(t);
    for (Text* t : values) board->globalRankValueList.push_back(t);
    host.Step(kFrame);
  }
};

// Row 1 is always 50000; row n is drawn from its own floor up to 50000, never reaching it.
TEST(StoredLeaderBoard, RowScoresStayInTheirRanges) {
  const int floors[] = {50000, 47500, 45000, 42500, 40000, 37500, 35000, 32500, 30000, 25000};
  Bare b;
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    int lo = 50000, hi = 0;
    for (int i = 0; i < 2000; ++i) {
      int v = GlobalLeaderBoard::RowScore(n);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    if (n == 1) {
      EXPECT_EQ(lo, 50000);
      EXPECT_EQ(hi, 50000);
    } else {
      EXPECT_GE(lo, floors[n - 1]);
      EXPECT_LT(lo, floors[n - 1] + 500);  // the whole range is used
      EXPECT_LT(hi, 50000);
      EXPECT_GT(hi, 49000);
    }
  }
}

// A fresh install writes ten named rows once and shows them; later boards (another seed, as
// on a later run) read the same rows back and write nothing.
TEST(StoredLeaderBoard, GeneratedOnceAndShownUnchangedLater) {
  Board first;
  first.Show();
  ASSERT_EQ(first.store.GetInt(Keys::ListMade), 1);
  std::vector<std::string> names, values;
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    names.push_back(first.store.GetString(Keys::RankName(n)));
    values.push_back(std::to_string(first.store.GetInt(Keys::RankValue(n))));
    EXPECT_FALSE(names.back().empty());
    EXPECT_EQ(first.names[size_t(n - 1)]->text, names.back());
    EXPECT_EQ(first.values[size_t(n - 1)]->text, values.back());
  }
  EXPECT_EQ(values[0], "50000");

  first.engine().random().Seed(99);
  first.Show();
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(first.names[size_t(n - 1)]->text, names[size_t(n - 1)]);
    EXPECT_EQ(first.values[size_t(n - 1)]->text, values[size_t(n - 1)]);
    EXPECT_EQ(first.store.GetString(Keys::RankName(n)), names[size_t(n - 1)]);
  }
}

// The board shows whatever the stored rows hold, also rows written by an earlier version.
TEST(StoredLeaderBoard, ShowsStoredRowsWhenTheListIsMade) {
  Board b;
  b.store.SetInt(Keys::ListMade, 1);
  b.store.SetString(Keys::RankName(1), "Alpha");
  b.store.SetInt(Keys::RankValue(1), 7);
  b.Show(2);
  EXPECT_EQ(b.names[0]->text, "Alpha");
  EXPECT_EQ(b.values[0]->text, "7");
  EXPECT_EQ(b.names[1]->text, "");
  EXPECT_EQ(b.values[1]->text, "0");
  EXPECT_FALSE(b.store.HasKey(Keys::RankName(2)));
}

// ---------------------------------------------------------------- name entry

struct Names : Bare {
  GameObject* panel = nullptr;
  InputField* field = nullptr;
  NamePanel* names = nullptr;
  Names() {
    RectTransform* root = RectTransform::CreateObject("NamePanel");
    panel = root->gameObject();
    field = RectTransform::CreateObject("Field", &root->transform())->gameObject()->AddComponent<InputField>();
    names = panel->AddComponent<NamePanel>();
    names->nameField = field;
    host.Step(kFrame);
  }
};

// The field holds at most ten UTF-16 units: a character that would cross the limit is refused
// whole, and one beyond U+FFFF counts two.
TEST(NameEntry, FieldHoldsTenUtf16Units) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {"ABCDEFGHIJ", "ABCDEFGHIJ"},
      {"ABCDEFGHIJK", "ABCDEFGHIJ"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",  // 11 x é
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
      {"123456789\xF0\x9F\x90\x9F", "123456789"},                                      // the fish would make 11
      {"12345678\xF0\x9F\x90\x9F", "12345678\xF0\x9F\x90\x9F"},                        // exactly 10
      {"\xF0\x9F\x90\x9F\xF0\x9F\x90\x9F\xF0\x9F\x90\x9F\xF0\x9F\x90\x9F\xF0\x9F\x90\x9F\xF0\x9F\x90\x9F",
       "\xF0\x9F\x90\x9F\xF0\x9F\x90\x9F\xF0\x9F\x90\x9F\xF0\x9F\x90\x9F\xF0\x9F\x90\x9F"},  // 6 fish, 5 kept
  };
  Names n;
  EXPECT_EQ(n.field->characterLimit, 10);
  for (const Case& c : cases) {
    n.field->SetText(c.typed);
    EXPECT_EQ(n.field->text(), c.kept) << c.typed;
    EXPECT_LE(n.field->textLength16(), 10);
  }
}

// Confirming stores the text as typed (an empty one too) and hides the panel.
TEST(NameEntry, ConfirmStoresTheTextUnchanged) {
  for (const char* typed : {"Finn", " Two fins ", ""}) {
    Names n;
    n.store.SetString(Keys::Name, "You");
    n.field->SetText(typed);
    n.names->ConfirmName();
    EXPECT_FALSE(n.panel->activeSelf());
    EXPECT_TRUE(n.store.HasKey(Keys::Name));
    EXPECT_EQ(n.store.GetString(Keys::Name), typed);
  }
}

// Hidden without a stored name, the panel stores "Player_" and a number from 0 to 998.
TEST(NameEntry, HidingWithoutANameStoresAPlayerNumber) {
  std::set<std::string> seen;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    Names n;
    n.engine().random().Seed(seed);
    n.panel->SetActive(false);
    const std::string name = n.store.GetString(Keys::Name);
    ASSERT_EQ(name.rfind("Player_", 0), 0u) << name;
    const std::string digits = name.substr(7);
    ASSERT_FALSE(digits.empty());
    ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << name;
    EXPECT_EQ(std::to_string(std::stoi(digits)), digits);  // plain decimal, no padding
    EXPECT_LE(std::stoi(digits), 998);
    seen.insert(name);
  }
  EXPECT_GT(seen.size(), 20u);
}

}  // namespace
}  // namespace rb
