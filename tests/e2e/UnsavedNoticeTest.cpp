// The menu's line that warns when progress is not reaching lasting storage.
#include <gtest/gtest.h>

#include <string>

#include "common/Keys.h"
#include "e2e/MatchRun.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Text.h"
#include "presentation/UnsavedNotice.h"

namespace rb {
namespace {

using test::kFrame;
using test::MenuRun;

// A store whose saving fails while `unsaved` is above 0, as a full disk makes it.
class StrugglingStore final : public KeyValueStore {
 public:
  // Reads and writes all pass through to the in-memory values and keep working; only the count
  // reported by UnsavedCount plays the failure.
  int GetInt(const std::string& key) const override { return values.GetInt(key); }
  std::string GetString(const std::string& key) const override { return values.GetString(key); }
  bool HasKey(const std::string& key) const override { return values.HasKey(key); }
  void SetInt(const std::string& key, int32_t value) override { values.SetInt(key, value); }
  void SetString(const std::string& key, const std::string& value) override { values.SetString(key, value); }
  std::size_t UnsavedCount() const override { return unsaved; }

  MemoryStore values;
  std::size_t unsaved = 0;
};

TEST(UnsavedNotice, TheMenuSaysSoWhileProgressCannotBeSavedInEitherOrientation) {
  for (bool portrait : {false, true}) {
    SCOPED_TRACE(portrait ? "portrait" : "landscape");
    // Declared before the run so that it is destroyed after it, since the engine is given a
    // pointer to this store.
    StrugglingStore store;
    MenuRun run([&](test::GameRun& r) {
      store.values.SetInt(Keys::isPortrait, portrait ? 1 : 0);
      r.engine().SetStore(&store);
    });
    // Joins the text of every notice active in the hierarchy, so a hidden notice gives an empty
    // string and a second visible one would break the exact comparison.
    auto shown = [&] {
      std::string texts;
      for (UnsavedNotice* n : run.engine().FindObjectsOfType<UnsavedNotice>())
        if (GameObject* o = n->notice.Get(); o && o->activeInHierarchy()) texts += o->GetComponent<Text>()->text;
      return texts;
    };
    ASSERT_EQ(run.SceneName(), "GamePlay");
    ASSERT_EQ(run.engine().FindObjectsOfType<UnsavedNotice>().size(), 1u) << "one menu, the orientation's";
    EXPECT_EQ(shown(), "");
    // The count changes under a running menu, and a single frame must be enough for the line to
    // appear, and later to vanish at 0.
    store.unsaved = 3;
    run.host.Step(kFrame);
    EXPECT_EQ(shown(), "Progress can't be saved: the disk is full or the save file is in use");
    store.unsaved = 0;  // saved at last
    run.host.Step(kFrame);
    EXPECT_EQ(shown(), "");
  }
}

}  // namespace
}  // namespace rb
