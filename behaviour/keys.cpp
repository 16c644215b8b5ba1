/*
 * Holds one table of shortcuts per window and the searches that go from key to command and back. A
 * front-end picks the table of its window, then passes it to CommandOf when a key is pressed, or
 * to KeyOf and KeyText to show a command's key. Both searches run from the top and stop at the
 * first match, so the order of a table's rows matters.
 */
#include "behaviour/keys.hpp"

namespace behaviour {

namespace {

// The letter must be the capital: keys are compared exactly, so a row written with u'z' would not
// match the 'Z' a front-end names.
constexpr Key Ctrl(char16_t letter) {
    return {Key::Name::Letter, letter, true, false};
}

// Ctrl+V stands before Shift+Insert because KeyOf returns the first row of a command: the menu
// then names Ctrl+V for EditPaste.
constexpr Shortcut kMainWindow[] = {
    {Command::EditUndo, Ctrl(u'Z')},
    {Command::EditCut, Ctrl(u'X')},
    {Command::EditCopy, Ctrl(u'C')},
    {Command::EditPaste, Ctrl(u'V')},
    {Command::EditSelectAll, Ctrl(u'A')},
    // The field's own paste key: the cleaned paste, as Ctrl+V.
    {Command::EditPaste, {Key::Name::Insert, 0, false, true}},
    {Command::OpenFile, Ctrl(u'O')},
    {Command::CopyDigest, {Key::Name::Letter, u'C', true, true}},
};

constexpr Shortcut kProgress[] = {
    {Command::CancelCheck, {Key::Name::Escape, 0, false, false}},
};

// Ctrl+C asks for CopyRows here and for EditCopy in the main window, so a key means nothing
// without its table.
constexpr Shortcut kListWindow[] = {
    {Command::EscapeList, {Key::Name::Escape, 0, false, false}},
    {Command::CopyRows, Ctrl(u'C')},
};

constexpr Shortcut kListCreation[] = {
    {Command::EscapeCreation, {Key::Name::Escape, 0, false, false}},
};

constexpr Shortcut kTrustedKeys[] = {
    {Command::CloseKeys, {Key::Name::Escape, 0, false, false}},
};

} // namespace

// The span looks at a constant array that lasts as long as the program, so callers may keep it.
std::span<const Shortcut> MainWindowShortcuts() {
    return kMainWindow;
}

std::span<const Shortcut> ProgressShortcuts() {
    return kProgress;
}

std::span<const Shortcut> ListWindowShortcuts() {
    return kListWindow;
}

std::span<const Shortcut> ListCreationShortcuts() {
    return kListCreation;
}

std::span<const Shortcut> TrustedKeysShortcuts() {
    return kTrustedKeys;
}

// All four fields must be equal: Ctrl+Maj+C finds CopyDigest, not EditCopy, and Escape is found
// only with letter 0 and no modifier.
std::optional<Command> CommandOf(std::span<const Shortcut> table, const Key& key) {
    for (const Shortcut& shortcut : table)
        if (shortcut.key == key)
            return shortcut.command;
    return std::nullopt;
}

std::optional<Key> KeyOf(std::span<const Shortcut> table, Command command) {
    for (const Shortcut& shortcut : table)
        if (shortcut.command == command)
            return shortcut.key;
    return std::nullopt;
}

// Ctrl goes before Maj whatever the key: the letter C with both modifiers gives "Ctrl+Maj+C".
std::u16string KeyText(const Key& key) {
    std::u16string text;
    if (key.control)
        text += u"Ctrl+";
    if (key.shift)
        text += u"Maj+";
    switch (key.name) {
    case Key::Name::Letter:
        return text + key.letter;
    case Key::Name::Escape:
        return text + u"Échap";
    case Key::Name::Insert:
        return text + u"Inser";
    }
    return text;
}

} // namespace behaviour
