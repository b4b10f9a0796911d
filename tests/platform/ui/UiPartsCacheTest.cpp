#include <gtest/gtest.h>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTestSupport.h"

namespace rb {
namespace {
using test::UiWorld;

// The layout walk keeps each object's UI components between frames; every change to an
// object's components after its first layout must show in the next one.
TEST(UiPartsCache, ComponentChangesAfterTheFirstLayoutShowInTheNext) {
  UiWorld ui;
  Engine& engine = ui.host.engine();
  UiImage* image = ui.ImageBox("img", nullptr, {200, 200}, {100, 100});
  GameObject* go = image->gameObject();
  const auto alpha = [&]() -> float {
    auto quads = ui.Quads();
    return quads.size() == 1 ? quads[0].color.a : -1.0f;  // -1: not exactly one quad drawn
  };
  ui.Step();
  EXPECT_FLOAT_EQ(alpha(), 1.0f);

  auto* first = go->AddComponent<CanvasGroup>();
  first->alpha = 0.5f;
  ui.Step();
  EXPECT_FLOAT_EQ(alpha(), 0.5f) << "group added after the first layout";

  first->SetEnabled(false);
  ui.Step();
  EXPECT_FLOAT_EQ(alpha(), 1.0f) << "group disabled";
  first->SetEnabled(true);
  auto* second = go->AddComponent<CanvasGroup>();
  second->alpha = 0.25f;
  ui.Step();
  EXPECT_FLOAT_EQ(alpha(), 0.5f) << "only the first group of an object counts";

  engine.DestroyImmediate(first);
  ui.Step();
  EXPECT_FLOAT_EQ(alpha(), 0.25f) << "first group destroyed now: the second takes over";
  engine.Destroy(second);
  ui.Step(2);  // the second frame runs on the freed component's memory if it were still held
  EXPECT_FLOAT_EQ(alpha(), 1.0f) << "group destroyed at the end of a frame";

  engine.DestroyImmediate(image);
  ui.Step(2);
  EXPECT_TRUE(ui.Quads().empty()) << "graphic destroyed";
  UiImage* again = go->AddComponent<UiImage>();
  again->color.a = 0.75f;
  ui.Step();
  EXPECT_FLOAT_EQ(alpha(), 0.75f) << "a new graphic on the same object";

  // A new object under a laid-out parent, and a destroyed one, are both followed.
  RectTransform* child = ui.Box("child", &go->transform(), {0, 0}, {10, 10});
  ui.Step();
  EXPECT_TRUE(child->laidOut());
  EXPECT_EQ(ui.Quads().size(), 1u);
  child->gameObject()->AddComponent<UiImage>();
  ui.Step();
  EXPECT_EQ(ui.Quads().size(), 2u);
  engine.Destroy(child->gameObject());
  ui.Step(2);
  EXPECT_EQ(ui.Quads().size(), 1u);
}

}  // namespace
}  // namespace rb
