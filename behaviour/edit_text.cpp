/*
 * Computes what a field holds after a paste or a cut, and whether a menu command is available,
 * without touching any widget. The editing functions first bring the reported selection within the
 * text, then return a new text and caret, leaving the field they were given unchanged. The
 * single-line paste filters the clipboard and limits the length, while the combo box commands
 * insert or remove text as it is.
 */
#include "behaviour/edit_text.hpp"

#include <algorithm>
#include <array>

namespace behaviour::edit {

namespace {

// The selection within the text, whatever the field reported.
struct Span {
    std::size_t start, length;
};
// Negative values are raised to 0 before they become unsigned, where they would turn huge. The
// length is then cut to what follows the start: 5 characters with start 3 and length 10 give {3,
// 2}. The substr calls that use the span rely on this, as a start past the end would throw.
Span SelectionOf(const FieldText& field) {
    const std::size_t size = field.text.size();
    const std::size_t start = std::min<std::size_t>(std::max(field.start, 0), size);
    const std::size_t length = std::min<std::size_t>(std::max(field.length, 0), size - start);
    return {start, length};
}

std::u16string Replaced(const FieldText& field, std::u16string_view inserted) {
    const Span span = SelectionOf(field);
    std::u16string text = field.text.substr(0, span.start);
    text += inserted;
    text += field.text.substr(span.start + span.length);
    return text;
}

} // namespace

std::u16string KeepDigits(std::u16string_view text) {
    std::u16string digits;
    for (const char16_t c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

std::u16string CleanedPaste(std::u16string_view text, bool numbersOnly) {
    std::u16string cleaned;
    cleaned.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The pair is skipped by this increment and the loop's own: "a\r\nb" gives "ab", and
        // "\r\r\n" leaves one "\r".
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
            continue;
        }
        cleaned += text[i];
    }
    return numbersOnly ? KeepDigits(cleaned) : cleaned;
}

std::u16string SelectedText(const FieldText& field) {
    const Span span = SelectionOf(field);
    return field.text.substr(span.start, span.length);
}

FieldText PasteIntoSingleLine(const FieldText& field, std::u16string_view clipboard,
                              const SingleLineSettings& settings) {
    // With maxLength 5, pasting "XY" at position 1 of "abcd" makes "aXYbcd", cut to "aXYbc" with
    // the caret at 5.
    std::u16string text = Replaced(field, CleanedPaste(clipboard, settings.numbersOnly));
    // The cut falls at the end of the whole text, wherever the insertion was.
    if (settings.maxLength > 0 && text.size() > std::size_t(settings.maxLength))
        text.resize(std::size_t(settings.maxLength));
    // Read before the text is moved from, after which its size can no longer be relied on.
    const int end = int(text.size());
    return {std::move(text), end, 0};
}

FieldText PasteIntoCombo(const FieldText& field, std::u16string_view clipboard) {
    const Span span = SelectionOf(field);
    return {Replaced(field, clipboard), int(span.start + clipboard.size()), 0};
}

FieldText CutFromCombo(const FieldText& field) {
    const Span span = SelectionOf(field);
    return {Replaced(field, {}), int(span.start), 0};
}

namespace {

std::u16string Lowered(std::u16string_view name) {
    std::u16string lower(name);
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return lower;
}

} // namespace

bool ActionEnabled(std::u16string_view actionName, const std::optional<FocusedField>& field,
                   const std::function<bool()>& clipboardHoldsText) {
    if (!field)
        return true;
    // The order is a precedence: a name holding both "select" and "paste" is judged as a paste,
    // wherever the words stand in it. "undo" and "redo" must stay the first two, because the combo
    // box skips them by index.
    static constexpr std::array<std::u16string_view, 6> kEditKeywords{u"undo", u"redo", u"paste",
                                                                      u"cut",  u"copy", u"select"};
    const bool combo = field->kind == FieldKind::Combo;
    const std::u16string name = Lowered(actionName);
    // A combo box's column starts at "paste".
    for (std::size_t i = combo ? 2 : 0; i < kEditKeywords.size(); ++i) {
        const std::u16string_view keyword = kEditKeywords[i];
        if (name.find(keyword) == std::u16string::npos)
            continue;
        const Span span = SelectionOf(field->text);
        if (keyword == u"undo")
            return field->canUndo;
        if (keyword == u"redo")
            return field->canRedo;
        // An empty function counts as a clipboard without text.
        if (keyword == u"paste")
            return clipboardHoldsText && clipboardHoldsText();
        if (keyword == u"cut" || keyword == u"copy")
            return span.length > 0;
        // Available while something is left to select: 3 of 5 characters selected gives true, all
        // 5 or an empty text gives false.
        return !field->text.text.empty() && span.length != field->text.text.size(); // "select"
    }
    return true;
}

} // namespace behaviour::edit
