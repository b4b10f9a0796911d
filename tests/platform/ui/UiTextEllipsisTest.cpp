// A label in ellipsis mode draws one line cut to its box with "…", measured by the installed
// text measure, and a text of any length costs a few short measures once, not per frame.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Utf8.h"
#include "platform/ui/UiTestSupport.h"

namespace rb {
namespace {

// Every code point 10 pixels wide at any size; counts what it was asked to measure.
struct CountingMeasure {
  size_t calls = 0, longest = 0;
  CountingMeasure() {
    TextMetrics::SetMeasure([this](std::string_view s, float, bool) {
      size_t n = 0;
      char32_t cp;
      for (size_t i = 0; i < s.size(); ++n) utf8::Next(s, i, cp);
      ++calls;
      longest = std::max(longest, n);
      return 10.0f * float(n);
    });
  }
  ~CountingMeasure() { TextMetrics::SetMeasure({}); }
};

struct Label {
  test::UiWorld ui;
  Text* text;
  // A 100-pixel box: ten code points fit, or nine and the ellipsis.
  Label() {
    text = ui.Box("Name", nullptr, {200, 100}, {100, 30})->gameObject()->AddComponent<Text>();
    text->ellipsis = true;
    text->fontSize = 20;
  }
  std::string Drawn() {
    ui.Step();
    auto texts = ui.Texts();
    return texts.empty() ? std::string("<nothing>") : texts[0].text;
  }
};

TEST(TextEllipsis, CutsToTheBoxOnACodePointAndLeavesWhatFits) {
  CountingMeasure measure;
  struct Case {
    std::string text, drawn;
  };
  const std::vector<Case> cases = {
      {"Bubbles", "Bubbles"},
      {"0123456789", "0123456789"},                       // exactly the box
      {"0123456789A", "012345678\u2026"},
      {"Fishy bo abc", "Fishy bo\u2026"},                 // no space before the ellipsis
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u2026"},
      {"Two\nlines", "Two\u2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Label label;
    label.text->text = c.text;
    EXPECT_EQ(label.Drawn(), c.drawn);
    EXPECT_FALSE(label.ui.Texts()[0].wrap);
  }
}

TEST(TextEllipsis, AHundredThousandCharactersAreMeasuredBrieflyAndOnce) {
  CountingMeasure measure;
  Label label;
  label.text->text = std::string(100000, 'W');
  EXPECT_EQ(label.Drawn(), "WWWWWWWWW\u2026");
  EXPECT_LT(measure.longest, 100u) << "only a start that could fit the box is measured";
  EXPECT_LT(measure.calls, 30u);
  const size_t calls = measure.calls;
  label.Drawn();
  label.Drawn();
  EXPECT_EQ(measure.calls, calls) << "an unchanged text in an unchanged box is not measured again";
  // A new text is fitted anew.
  label.text->text = "Short";
  EXPECT_EQ(label.Drawn(), "Short");
}

TEST(TextEllipsis, OffDrawsTheTextAsItIs) {
  CountingMeasure measure;
  Label label;
  label.text->ellipsis = false;
  label.text->text = "0123456789ABCDEF";
  EXPECT_EQ(label.Drawn(), "0123456789ABCDEF");
  EXPECT_EQ(measure.calls, 0u);
}

}  // namespace
}  // namespace rb
