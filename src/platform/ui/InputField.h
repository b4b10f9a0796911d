#pragma once
// A one-line text entry (the player's name). A click focuses it; typed text arrives from
// Input::textInput(); Backspace removes the last character, Enter confirms; a press anywhere
// else also ends the edit. The caret always sits at the end of the text. Text already there
// when the edit begins is shown selected: the first typing or Backspace replaces it whole.
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace rb {

class Input;

class InputField : public Selectable {
 public:
  /// Most UTF-16 code units the text may hold (a character beyond U+FFFF counts 2). Text that
  /// would cross it is cut before the first character that does not fit whole. 0: no limit.
  int characterLimit = 0;
  /// Shows the text; the field writes it every frame.
  Ref<Text> textComponent;
  /// Shown while the text is empty.
  Ref<Text> placeholder;
  Color caretColor{0.15f, 0.15f, 0.15f, 1.0f};
  /// Behind the text while it is selected.
  Color selectionColor{0.45f, 0.65f, 1.0f, 0.55f};
  float caretWidth = 2.0f;         ///< canvas units
  float caretBlinkPeriod = 1.0f;   ///< real seconds per on/off cycle
  /// Fired with the whole text after every change (typing, Backspace, SetText).
  UiEventOf<const std::string&> onValueChanged;
  /// Fired with the text when editing ends: Enter, or a press elsewhere.
  UiEventOf<const std::string&> onEndEdit;
  /// Fired with the text when Enter ends the edit (after onEndEdit).
  UiEventOf<const std::string&> onSubmit;

  const std::string& text() const { return text_; }
  /// Replaces the text; malformed UTF-8 and control characters are dropped and the limit is
  /// applied (whole characters). Fires onValueChanged when the text changed.
  void SetText(std::string_view utf8);
  void SetTextWithoutNotify(std::string_view utf8);
  /// UTF-16 code units of the text (what the limit counts).
  int textLength16() const;

  bool isFocused() const { return focused_; }
  /// Whether the text is shown selected (the next typing replaces it).
  bool allSelected() const { return allSelected_; }
  /// Focuses the field from code (ends editing in any other field).
  void ActivateInputField();
  /// Ends editing; fires onEndEdit when it was focused.
  void DeactivateInputField();
  /// Whether any input field of the running engine is focused (the host starts or stops the
  /// platform's text input by it).
  static bool AnyFocused();

  void OnDisable() override;

 protected:
  void OnClick(const PointerEvent&) override { ActivateInputField(); }
  void OnDeselect() override { DeactivateInputField(); }
  void OnUiUpdate(double realTime, float realDelta) override;

 private:
  friend class UiSystem;
  /// Typing and keys of this frame, while focused.
  void ProcessKeys(const Input& input);
  /// Appends what fits; returns whether the text changed.
  bool AppendFiltered(std::string_view utf8);
  void Focus();

  std::string text_;
  bool focused_ = false;
  bool allSelected_ = false;
  bool restartBlink_ = false;
  double blinkStart_ = 0;
};

}  // namespace rb
