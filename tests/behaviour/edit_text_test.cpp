// The edit commands' text algorithms and the menu's availability, without a toolkit.
#include "behaviour/edit_text.hpp"

#include <gtest/gtest.h>

using namespace behaviour::edit;

namespace {

// A FieldText is the text, the start of the selection and its length, a length of 0 being a bare
// caret. The settings are digits only, then the longest length, where 0 sets no limit: NumbersOnly
// has {true, 0} and still keeps its two digits.
struct PasteCase {
    const char* name;
    FieldText field;
    std::u16string clipboard;
    SingleLineSettings settings;
    FieldText expected;
};

class SingleLinePaste : public testing::TestWithParam<PasteCase> {};

// The whole field is compared, so a row checks the text, the caret's place and that no selection
// is left.
TEST_P(SingleLinePaste, ReplacesTheSelectionAndEndsAtTheEnd) {
    const PasteCase& c = GetParam();
    EXPECT_EQ(PasteIntoSingleLine(c.field, c.clipboard, c.settings), c.expected);
}

// With the caret at 2 in abcdef, pasting 12 gives ab12cdef and a caret at 8, the end of the text,
// not at 4 after the paste. A limit of 7 cuts the result, so the field's own f is lost and the
// pasted text stays whole. The two abcabc rows show that the selection is replaced by its
// position, not by a search for its text. A start of 5 in ab is held to 2, which gives abc.
INSTANTIATE_TEST_SUITE_P(
    EditText, SingleLinePaste,
    testing::Values(
        PasteCase{"CaretGoesToTheEnd", {u"abcdef", 2, 0}, u"12", {}, {u"ab12cdef", 8, 0}},
        PasteCase{
            "MaxLengthCutsAtTheEnd", {u"abcdef", 2, 0}, u"12", {false, 7}, {u"ab12cde", 7, 0}},
        PasteCase{
            "MaxLengthNotReached", {u"abcdef", 2, 0}, u"12", {false, 10}, {u"ab12cdef", 8, 0}},
        PasteCase{"SecondOfTwoSelected", {u"abcabc", 3, 3}, u"X", {}, {u"abcX", 4, 0}},
        PasteCase{"FirstOfTwoSelected", {u"abcabc", 0, 3}, u"X", {}, {u"Xabc", 4, 0}},
        PasteCase{"CrLfPairsGo", {u"", 0, 0}, u"1 a\r\n2\r\n", {}, {u"1 a2", 4, 0}},
        PasteCase{"NumbersOnly", {u"", 0, 0}, u"1 a\r\n2\r\n", {true, 0}, {u"12", 2, 0}},
        PasteCase{"ALoneLfStays", {u"", 0, 0}, u"a\nb", {}, {u"a\nb", 3, 0}},
        PasteCase{"ALoneCrStays", {u"", 0, 0}, u"a\rb", {}, {u"a\rb", 3, 0}},
        PasteCase{"NoTextDeletesTheSelection", {u"abcdef", 2, 2}, u"", {}, {u"abef", 4, 0}},
        PasteCase{"ChecksumWithItsLineEnd",
                  {u"", 0, 0},
                  u"900150983cd24fb0d6963f7d28e17f72\r\n",
                  {},
                  {u"900150983cd24fb0d6963f7d28e17f72", 32, 0}},
        PasteCase{"SelectionBeyondTheTextIsHeldToIt", {u"ab", 5, 3}, u"c", {}, {u"abc", 3, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Signs, blanks, brackets and letters go and the digits keep their order; a text without digits
// becomes empty.
TEST(EditText, KeepDigits) {
    EXPECT_EQ(KeepDigits(u"+3 (0)1-2"), u"3012");
    EXPECT_EQ(KeepDigits(u"abc"), u"");
    EXPECT_EQ(KeepDigits(u""), u"");
    EXPECT_EQ(KeepDigits(u"\uFF11\u0661"
                         u"7"),
              u"7"); // full-width and Arabic-Indic digits go
}

TEST(EditText, ComboCommands) {
    // The selection starts at 3 and is 4 long, so it covers "lo w"; cutting it joins hel and orld
    // and leaves the caret at 3.
    const FieldText hello{u"hello world", 3, 4};
    EXPECT_EQ(SelectedText(hello), u"lo w");
    EXPECT_EQ(CutFromCombo(hello), (FieldText{u"helorld", 3, 0}));
    // The clipboard's text as it comes, the caret right after it.
    EXPECT_EQ(PasteIntoCombo({u"abcd", 2, 0}, u"XY"), (FieldText{u"abXYcd", 4, 0}));
    // Unlike the single-line paste, this one keeps the CR LF pair. The two selected letters are
    // replaced by four characters, so the caret stands at 1 + 4 = 5.
    EXPECT_EQ(PasteIntoCombo({u"abcd", 1, 2}, u"1\r\n2"), (FieldText{u"a1\r\n2d", 5, 0}));
    EXPECT_EQ(SelectedText({u"abcd", 2, 0}), u""); // a copy with nothing selected: empty text
}

// Availability of each command by the keyword in its action's name.
struct AvailabilityCase {
    const char* name;
    // Empty when no field has the focus, which is not the same as a focused field without text.
    std::optional<FocusedField> field;
    bool clipboardHoldsText;
    // EditUndoCmd, EditRedoCmd, EditCutCmd, EditCopyCmd, EditPasteCmd, EditSelectAllCmd,
    // UndoPasteCmd (two keywords), ShowHelp (none)
    std::vector<bool> enabled;
};

class Availability : public testing::TestWithParam<AvailabilityCase> {};

TEST_P(Availability, ByKeyword) {
    const AvailabilityCase& c = GetParam();
    // The order must be that of the enabled lists in the rows, since the two are compared place by
    // place.
    const std::u16string names[] = {u"EditUndoCmd",  u"EditRedoCmd",  u"EditCutCmd",
                                    u"EditCopyCmd",  u"EditPasteCmd", u"EditSelectAllCmd",
                                    u"UndoPasteCmd", u"ShowHelp"};
    std::vector<bool> enabled;
    // Counts how often the clipboard is asked about. It is passed as a function, so a decision
    // that does not depend on it need not ask.
    int asked = 0;
    for (const std::u16string& name : names)
        enabled.push_back(ActionEnabled(name, c.field, [&] {
            ++asked;
            return c.clipboardHoldsText;
        }));
    EXPECT_EQ(enabled, c.enabled);
    // Without a focused field each action stays enabled, and the clipboard must not be consulted
    // for that.
    if (!c.field) {
        EXPECT_EQ(asked, 0);
    }
}

// The two flags at the end say whether there is something to undo and to redo. Nothing tells
// directly that the whole text is selected: that follows from the selection, 0 to 3 of three
// letters in kAllSelected. These constants must stand before the rows below, which copy them while
// the file's globals are set up.
const FocusedField kEmptyLine{FieldKind::SingleLine, {u"", 0, 0}, false, false};
const FocusedField kUndoableLine{FieldKind::SingleLine, {u"abc", 3, 0}, true, false};
const FocusedField kAllSelected{FieldKind::SingleLine, {u"abc", 0, 3}, false, true};
const FocusedField kPartSelected{FieldKind::Memo, {u"abc", 1, 1}, false, false};
const FocusedField kCombo{FieldKind::Combo, {u"abc", 0, 0}, false, false};

// In a single line, undo decides the action that holds both keywords: UndoPasteCmd is enabled with
// something to undo and no text on the clipboard, and disabled the other way round. Select all
// needs text that is not yet wholly selected, so it is off for both the empty field and the full
// selection. ShowHelp holds no keyword and stays enabled in each row.
INSTANTIATE_TEST_SUITE_P(
    EditText, Availability,
    testing::Values(
        AvailabilityCase{"NoFocusedField",
                         std::nullopt,
                         false,
                         {true, true, true, true, true, true, true, true}},
        AvailabilityCase{"EmptyFieldAndText",
                         kEmptyLine,
                         true,
                         {false, false, false, false, true, false, false, true}},
        AvailabilityCase{"SomethingToUndoNoText",
                         kUndoableLine,
                         false,
                         {true, false, false, false, false, true, true, true}},
        AvailabilityCase{"WholeTextSelected",
                         kAllSelected,
                         true,
                         {false, true, true, true, true, false, false, true}},
        AvailabilityCase{"PartSelectedInAMemo",
                         kPartSelected,
                         false,
                         {false, false, true, true, false, true, false, true}},
        // A combo box: undo and redo stay enabled; "paste" decides the action that holds both.
        AvailabilityCase{
            "ComboBox", kCombo, false, {true, true, false, false, false, true, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditText, KeywordsAreFoundInAnyCase) {
    // The clipboard holds no text, so a disabled action proves that the keyword was found in
    // capitals; a missed one would leave it enabled, as the next line shows.
    EXPECT_FALSE(ActionEnabled(u"PASTEITEM", kEmptyLine, [] { return false; }));
    EXPECT_TRUE(ActionEnabled(u"Coller", kEmptyLine, [] { return false; })); // captions count not
}

} // namespace
