/*
 * Edits one line of UTF-8 text and mirrors it into a Text component. Typed and assigned text both
 * pass through AppendFiltered, so text_ holds only valid, printable characters. ActivateInputField
 * starts an edit and DeactivateInputField ends it, while ProcessKeys changes the text in between.
 * OnUiUpdate then copies text, caret and selection to the display.
 */
#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Utf8.h"

namespace rb {

int InputField::textLength16() const { return utf8::Utf16Length(text_); }

bool InputField::AppendFiltered(std::string_view utf8) {
  int units = utf8::Utf16Length(text_);
  bool changed = false;
  char32_t cp;
  for (size_t i = 0; i < utf8.size();) {
    // Next has to advance i even when it fails, or the loop would not end.
    if (!utf8::Next(utf8, i, cp)) continue;           // malformed bytes never reach the text
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) continue;  // one line: no controls
    const int u = utf8::Utf16Units(cp);
    // With limit 3 and "ab" present, an emoji of 2 units would make 4, so it and everything after
    // it is dropped.
    if (characterLimit > 0 && units + u > characterLimit) break;  // cut: never a gap in the middle
    utf8::Append(text_, cp);
    units += u;
    changed = true;
  }
  return changed;
}

void InputField::SetTextWithoutNotify(std::string_view utf8) {
  text_.clear();
  AppendFiltered(utf8);
}

void InputField::SetText(std::string_view utf8) {
  std::string before = text_;
  SetTextWithoutNotify(utf8);
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::Focus() {
  if (focused_) return;
  focused_ = true;
  allSelected_ = !text_.empty();
  restartBlink_ = true;
}

void InputField::ActivateInputField() {
  if (!isActiveAndEnabled()) return;
  // Selecting first lets another field's edit end before this one takes focus.
  UiSystem::Of(Engine::Get()).Select(this);
  Focus();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before Select(nullptr), which can lead back here through OnDeselect; the guard above
  // then returns and onEndEdit fires once.
  focused_ = false;
  allSelected_ = false;
  if (Engine* e = Engine::Current())
    if (UiSystem* ui = UiSystem::Find(*e); ui && ui->selected() == this) ui->Select(nullptr);
  onEndEdit.Invoke(text_);
}

bool InputField::AnyFocused() {
  Engine* e = Engine::Current();
  UiSystem* ui = e ? UiSystem::Find(*e) : nullptr;
  return ui && ui->focusedField() != nullptr;
}

void InputField::OnDisable() {
  // Hidden while editing: the edit stops quietly (no events in the middle of a hierarchy change).
  focused_ = allSelected_ = false;
  // With the flags already down, an OnDeselect raised from here finds no edit to end.
  Selectable::OnDisable();
  if (Text* t = textComponent.Get()) t->caret_.visible = false;
}

void InputField::ProcessKeys(const Input& input) {
  const bool backspace = input.GetKeyDown(Key::Backspace);
  bool changed = false;
  if (allSelected_) {
    // The selected text goes on the first edit; keys that type nothing keep it.
    std::string kept;
    // Emptied before appending so that the limit counts the new text alone: with limit 5 and
    // "Alice" selected, typing "B" gives "B" instead of being refused.
    kept.swap(text_);
    // Typing is tried first, so text that arrives together with Backspace survives as the
    // replacement.
    if (AppendFiltered(input.textInput()) || backspace) {
      allSelected_ = false;
      changed = true;
    } else {
      text_.swap(kept);
    }
  } else {
    changed = AppendFiltered(input.textInput());
    // Runs after the typing, so a Backspace in the same frame removes the character just typed.
    if (backspace && !text_.empty()) {
      text_.erase(utf8::LastCodePointStart(text_));
      changed = true;
    }
  }
  if (changed) {
    restartBlink_ = true;
    onValueChanged.Invoke(text_);
  }
  // focused_ is tested again because an onValueChanged handler may already have ended the edit.
  if (input.GetKeyDown(Key::Enter) && focused_) {
    const Handle self = GetHandle();
    DeactivateInputField();
    // A handler of the end of the edit may have destroyed the field.
    if (HandleTable::Global().Resolve(self) == this) onSubmit.Invoke(text_);
  }
}

void InputField::OnUiUpdate(double realTime, float) {
  // Focus and ProcessKeys have no clock value, so they only raise the flag; the cycle restarts
  // here with the caret on.
  if (restartBlink_) {
    blinkStart_ = realTime;
    restartBlink_ = false;
  }
  if (Text* t = textComponent.Get()) {
    if (t->text != text_) t->text = text_;
    bool on = false;
    // A period of 1 shows the caret for the first half second and hides it for the next. A period
    // of zero or less keeps it steady while focused.
    if (focused_ && caretBlinkPeriod > 0) on = std::fmod(realTime - blinkStart_, double(caretBlinkPeriod)) < caretBlinkPeriod * 0.5;
    else on = focused_;
    t->caret_.visible = on;
    t->caret_.color = caretColor;
    t->caret_.width = caretWidth;
    t->caret_.selected = allSelected_ && focused_;
    t->caret_.selectionColor = selectionColor;
  }
  if (Text* p = placeholder.Get())
    if (p->enabled() != text_.empty()) p->SetEnabled(text_.empty());
}

}  // namespace rb
