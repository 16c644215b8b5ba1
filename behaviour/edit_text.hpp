#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The text algorithms of the edit commands (undo, cut, copy, paste, select all) and the
// availability of the menu's commands, as functions of a field's text, selection, kind and
// settings. The front-ends read their focused field, call these, and write the result back.
namespace behaviour::edit {

enum class FieldKind {
    SingleLine, // a single-line edit field: the cleaned paste
    Memo,       // a multi-line edit field: the field's own commands
    Combo,      // a combo box: commands that rebuild its text from its selection
};

// A field's text and selection; positions count UTF-16 code units from 0.
struct FieldText {
    std::u16string text;
    int start = 0;  // the first selected character, or the caret
    int length = 0; // the number of selected characters
    bool operator==(const FieldText&) const = default;
};

struct SingleLineSettings {
    bool numbersOnly = false;
    int maxLength = 0; // 0: no limit
};

// Only the digits 0 to 9, in their order.
std::u16string KeepDigits(std::u16string_view text);
// What a single-line field takes of a pasted text: CR LF pairs removed, and only the digits
// when the field takes digits only. A lone CR or LF stays.
std::u16string CleanedPaste(std::u16string_view text, bool numbersOnly);
std::u16string SelectedText(const FieldText& field);

// The cleaned clipboard text in place of the selection, the whole cut to maxLength from its
// end; the caret at the end of the text, nothing selected.
FieldText PasteIntoSingleLine(const FieldText& field, std::u16string_view clipboard,
                              const SingleLineSettings& settings);
// The clipboard text as it comes in place of the selection; the caret after it.
FieldText PasteIntoCombo(const FieldText& field, std::u16string_view clipboard);
// The selection taken out (the caller writes SelectedText to the clipboard first); the caret
// where the selection started.
FieldText CutFromCombo(const FieldText& field);

// The focused field as the menu's availability sees it.
struct FocusedField {
    FieldKind kind = FieldKind::SingleLine;
    FieldText text;
    bool canUndo = false;
    bool canRedo = false;
};

// Whether the command an action stands for is available, from the keywords in the action's
// name, lowercased: "undo", "redo", "paste", "cut", "copy", "select", the first found deciding
// (a combo box looks for the last four only). A name with none of them, or no focused field,
// leaves the action enabled. The clipboard is asked only when "paste" decides.
bool ActionEnabled(std::u16string_view actionName, const std::optional<FocusedField>& field,
                   const std::function<bool()>& clipboardHoldsText);

} // namespace behaviour::edit
