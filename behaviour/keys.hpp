#pragma once

#include <optional>
#include <span>
#include <string>

namespace behaviour {

// A key as every front-end can name it: a letter or a named key, with its modifiers.
struct Key {
    enum class Name { Letter, Escape, Insert };
    Name name = Name::Letter;
    char16_t letter = 0; // 'A' to 'Z' for a letter
    bool control = false;
    bool shift = false;
    friend bool operator==(const Key&, const Key&) = default;
};

// What a key asks of a window.
enum class Command {
    EditUndo,
    EditCut,
    EditCopy,
    EditPaste,
    EditSelectAll,
    OpenFile,    // B_OpenFile, from any control of the main window
    CopyDigest,  // B_Copy, from any control, while it may be pressed
    CancelCheck, // the progress window of a long check
    EscapeList,  // the list window: stops its check, or closes it once ended
    CopyRows,    // the list window's rows: the selected ones, as the report writes them
    EscapeCreation, // the creation window: stops its creation, or closes it otherwise
    CloseKeys,      // the trusted keys' window
};

struct Shortcut {
    Command command;
    Key key;
};

// The keys of each window, the one table both front-ends read. The edit actions' keys come first,
// in the order of the action list; a command may have a second key (Shift+Insert pastes).
std::span<const Shortcut> MainWindowShortcuts();
std::span<const Shortcut> ProgressShortcuts();
std::span<const Shortcut> ListWindowShortcuts();
std::span<const Shortcut> ListCreationShortcuts();
std::span<const Shortcut> TrustedKeysShortcuts();

// The command a key asks for in that table, if any.
std::optional<Command> CommandOf(std::span<const Shortcut> table, const Key& key);
// The first key of a command in that table, if any.
std::optional<Key> KeyOf(std::span<const Shortcut> table, Command command);

// How a menu or a hint names the key: "Ctrl+Z", "Ctrl+Maj+C", "Échap", "Maj+Inser".
std::u16string KeyText(const Key& key);

} // namespace behaviour
