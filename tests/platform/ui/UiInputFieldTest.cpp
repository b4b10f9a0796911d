/*
 * Drives an InputField in a headless UI world and checks its text, its callbacks and what is
 * drawn. MakeField builds the field with a label and a placeholder, a tap or ActivateInputField
 * starts the edit, and Type and PressKey then feed the host's input and run frames so the field
 * can react. Each test runs a frame after building its widgets, so that they are laid out before a
 * pointer aims at them. Callbacks append to a local vector, which lets a test check their order as
 * well as their arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTestSupport.h"

namespace rb {
namespace {
using test::UiWorld;

const std::string kGrin = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units

struct Field {
  InputField* field;
  Text* label;
  Text* placeholder;
};

// On the 720-pixel-high screen, canvas y 300 is pixel y 720 - 300 = 420. The field is 300 by 60
// around this point, so it covers pixels 250 to 550 across and 390 to 450 down; a tap meant to
// miss it must land outside that.
constexpr Vec2 kFieldPx{400, 420};  // canvas (400, 300)

// The label and the placeholder are both stretched over the background, so they share one box and
// only one of them should show at a time. A limit of 0 means no limit. The returned pointers
// belong to objects in `ui` and must not be used after it is gone.
Field MakeField(UiWorld& ui, int limit) {
  UiImage* bg = ui.ImageBox("name", nullptr, {400, 300}, {300, 60});
  InputField* f = bg->gameObject()->AddComponent<InputField>();
  RectTransform* labelRt = RectTransform::CreateObject("text", &bg->transform());
  labelRt->Stretch();
  Text* label = labelRt->gameObject()->AddComponent<Text>();
  label->alignment = TextAlign::MiddleLeft;
  RectTransform* holderRt = RectTransform::CreateObject("placeholder", &bg->transform());
  holderRt->Stretch();
  Text* holder = holderRt->gameObject()->AddComponent<Text>();
  holder->text = "Your name";
  f->textComponent = label;
  f->placeholder = holder;
  f->characterLimit = limit;
  return {f, label, holder};
}

// Hands over the whole string before a single frame, so the field has to apply its filter and its
// limit inside one batch of text.
void Type(UiWorld& ui, const std::string& utf8) {
  ui.host.input().AddText(utf8);
  ui.Step();
}

// The key is down for one frame and up for the next. The second frame is what makes two calls in a
// row count as two separate presses.
void PressKey(UiWorld& ui, Key key) {
  ui.host.input().SetKey(key, true);
  ui.Step();
  ui.host.input().SetKey(key, false);
  ui.Step();
}

TEST(UiInputField, LimitCountsUtf16UnitsAndRefusesWholeCharacters) {
  UiWorld ui;
  Field f = MakeField(ui, 5);
  std::vector<std::string> changes;
  f.field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
  ui.Step();
  Type(ui, "ab");
  EXPECT_EQ(f.field->text(), "") << "typing before focus goes nowhere";
  ui.Tap(1, kFieldPx);
  ASSERT_TRUE(f.field->isFocused());
  EXPECT_TRUE(InputField::AnyFocused());

  Type(ui, "ab");
  Type(ui, kGrin);
  EXPECT_EQ(f.field->textLength16(), 4);
  Type(ui, kGrin);  // would make 6: refused whole, never half a surrogate pair
  EXPECT_EQ(f.field->text(), "ab" + kGrin);
  Type(ui, "c");
  EXPECT_EQ(f.field->text(), "ab" + kGrin + "c");
  Type(ui, "d");
  EXPECT_EQ(f.field->textLength16(), 5);
  // Refused input raises no change event: neither the second emoji (4 + 2 = 6 units) nor the "d"
  // (5 + 1 = 6) leaves an entry.
  EXPECT_EQ(changes, (std::vector<std::string>{"ab", "ab" + kGrin, "ab" + kGrin + "c"}));
  EXPECT_EQ(f.label->text, "ab" + kGrin + "c") << "the label mirrors the text";
}

TEST(UiInputField, TypedTextIsFilteredAndLimitedPerCharacter) {
  struct Case {
    const char* name;
    int limit;
    std::string typed;
    std::string expected;
  };
  // The limit counts UTF-16 units, not bytes: an accented letter is two bytes but one unit, an
  // emoji four bytes and two units. In the second case "ab" uses 2 of 3 units and the emoji would
  // make 4, so input stops there and the "c" is dropped too, although it would have fitted. ED A0
  // 80 is a lone surrogate, which UTF-8 does not allow.
  const Case cases[] = {
      {"emoji name: 2 units each", 10, kGrin + kGrin + kGrin + kGrin + kGrin + kGrin, kGrin + kGrin + kGrin + kGrin + kGrin},
      {"text past the limit is cut where it stops fitting", 3, "ab" + kGrin + "c", "ab"},
      {"malformed bytes are dropped", 10, std::string("a\xC3(b\xFF") + "\xED\xA0\x80" + "c", "a(bc"},
      {"control characters are dropped", 10, "a\nb\tc\x7F", "abc"},
      {"no limit", 0, std::string(40, 'x'), std::string(40, 'x')},
      {"accented letters are one unit", 3, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiWorld ui;
    Field f = MakeField(ui, c.limit);
    ui.Step();
    f.field->ActivateInputField();
    Type(ui, c.typed);
    EXPECT_EQ(f.field->text(), c.expected);
  }
}

TEST(UiInputField, BackspaceRemovesAWholeCharacterAndEnterEndsTheEdit) {
  UiWorld ui;
  Field f = MakeField(ui, 10);
  std::vector<std::string> ended;
  f.field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
  ui.Step();
  ui.Tap(1, kFieldPx);
  Type(ui, "a" + kGrin);
  PressKey(ui, Key::Backspace);
  EXPECT_EQ(f.field->text(), "a");
  PressKey(ui, Key::Backspace);
  PressKey(ui, Key::Backspace);  // on an empty text: nothing
  EXPECT_EQ(f.field->text(), "");
  Type(ui, "Finn");
  PressKey(ui, Key::Enter);
  // One edit gives one event with the final text; the typing and the Backspaces before it add
  // none.
  EXPECT_EQ(ended, std::vector<std::string>{"Finn"});
  EXPECT_FALSE(f.field->isFocused());
  EXPECT_FALSE(InputField::AnyFocused());
  Type(ui, "x");
  EXPECT_EQ(f.field->text(), "Finn") << "no typing after the edit ended";
}

TEST(UiInputField, PressingElsewhereEndsTheEditBeforeTheButtonClicks) {
  UiWorld ui;
  Field f = MakeField(ui, 10);
  std::vector<std::string> log;
  f.field->onEndEdit.AddListener([&](const std::string& s) { log.push_back("end " + s); });
  Button* confirm = ui.MakeButton("confirm", {400, 150}, {200, 60}, nullptr);
  confirm->onClick.AddListener([&] { log.push_back("confirm " + f.field->text()); });
  ui.Step();
  ui.Tap(1, kFieldPx);
  Type(ui, "Mo");
  // Pixel (400, 570) is canvas (400, 150), the middle of the button. The press ends the edit and
  // the click follows, so a click handler can already rely on the finished text.
  ui.Tap(1, {400, 570});
  EXPECT_EQ(log, (std::vector<std::string>{"end Mo", "confirm Mo"}));
  EXPECT_FALSE(f.field->isFocused());
}

TEST(UiInputField, PlaceholderShowsOnlyWhileEmpty) {
  UiWorld ui;
  Field f = MakeField(ui, 10);
  ui.Step();
  EXPECT_TRUE(f.placeholder->enabled());
  f.field->SetText("Kai");
  ui.Step();
  EXPECT_FALSE(f.placeholder->enabled());
  // A disabled placeholder is not drawn at all, so the label is the one text left in the draw
  // list.
  auto texts = ui.Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Kai");
}

// Text already in the field when the edit begins is selected (drawn highlighted): the first
// typing or Backspace replaces it whole, keys that type nothing keep it, and Enter submits.
TEST(UiInputField, TextThereWhenTheEditBeginsIsReplacedByTheFirstEdit) {
  struct Case {
    const char* name;
    std::string typed;
    Key key;
    std::string expected;
  };
  // Key::Count stands for "no key" here, and an empty `typed` for "no text"; each case uses one of
  // the two.
  const Case cases[] = {
      {"typing replaces it", "Ada", Key::Count, "Ada"},
      {"Backspace clears it", "", Key::Backspace, ""},
      {"a control character types nothing", "\t", Key::Count, "You"},
      {"a key that types nothing keeps it", "", Key::Left, "You"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiWorld ui;
    Field f = MakeField(ui, 10);
    // A period of 0 keeps the caret from blinking, so the quad count below does not depend on when
    // the frame falls.
    f.field->caretBlinkPeriod = 0;
    f.field->SetText("You");
    ui.Step();
    const size_t plain = ui.Quads().size();
    ui.Tap(1, kFieldPx);
    ASSERT_TRUE(f.field->allSelected());
    ui.Step();
    EXPECT_EQ(ui.Quads().size(), plain + 2) << "the highlight and the caret";
    if (!c.typed.empty()) Type(ui, c.typed);
    if (c.key != Key::Count) PressKey(ui, c.key);
    EXPECT_EQ(f.field->text(), c.expected);
    EXPECT_EQ(f.field->allSelected(), c.expected == "You");
    // Shows whether the selection survived: "You" still selected becomes "!", while "Ada" is no
    // longer selected and becomes "Ada!".
    Type(ui, "!");
    EXPECT_EQ(f.field->text(), c.expected == "You" ? "!" : c.expected + "!");
  }

  // Submit comes with Enter only, after the end of the edit; a press elsewhere just ends it.
  UiWorld ui;
  Field f = MakeField(ui, 10);
  std::vector<std::string> log;
  f.field->onEndEdit.AddListener([&](const std::string& s) { log.push_back("end " + s); });
  f.field->onSubmit.AddListener([&](const std::string& s) { log.push_back("submit " + s); });
  ui.Step();
  ui.Tap(1, kFieldPx);
  Type(ui, "Mo");
  // This press misses the field, so it logs "end Mo" without a submit. The second edit changes
  // nothing and still logs its own end before the submit.
  ui.Tap(1, {50, 50});
  ui.Tap(1, kFieldPx);
  EXPECT_TRUE(f.field->allSelected()) << "focused again: the text is selected again";
  PressKey(ui, Key::Enter);
  EXPECT_EQ(log, (std::vector<std::string>{"end Mo", "end Mo", "submit Mo"}));
}

TEST(UiInputField, CaretBlinksInRealTimeWhileTheGameIsPaused) {
  UiWorld ui;
  Field f = MakeField(ui, 10);
  f.field->caretBlinkPeriod = 1.0f;
  ui.Step();
  Time::SetTimeScale(0);
  ui.Tap(1, kFieldPx);
  // Only the background and the caret are quads.
  const auto caretShown = [&] { return ui.Quads().size() == 2; };
  EXPECT_TRUE(caretShown());
  // With a period of 1 second the caret shows in the first half: 0.6 s falls in the hidden half,
  // and 0.5 s more reaches about 1.1 s, the start of the next period.
  ui.host.Run(0.6);
  EXPECT_FALSE(caretShown());
  ui.host.Run(0.5);
  EXPECT_TRUE(caretShown());
  PressKey(ui, Key::Enter);
  EXPECT_FALSE(caretShown());
  // The time scale is set by a static call, not on this test's engine, so it is put back for the
  // tests that run after this one.
  Time::SetTimeScale(1);
}

}  // namespace
}  // namespace rb
