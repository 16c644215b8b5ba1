// The windows' keys: one table that both front-ends read.
#include "behaviour/keys.hpp"

#include <gtest/gtest.h>

using behaviour::Command;
using behaviour::Key;

namespace {

// The last two fields of Key are the Ctrl and Shift states, so Ctrl(u'C', true) is Ctrl+Shift+C.
// Letters are given in upper case, as the tables expect them.
Key Ctrl(char16_t letter, bool shift = false) {
    return {Key::Name::Letter, letter, true, shift};
}

} // namespace

TEST(Keys, EachWindowAnswersItsKeys) {
    struct Case {
        const char* label;
        // A span owns nothing: the table behind it must outlive the loop that reads the cases.
        std::span<const behaviour::Shortcut> table;
        Key key;
        // Empty when the window must leave the key unanswered.
        std::optional<Command> command;
    };
    const Key escape{Key::Name::Escape, 0, false, false};
    // The same key is tried in several tables because its meaning depends on the window: Ctrl+C is
    // EditCopy in the main window but CopyRows in the list window. The cases expecting nothing
    // matter as much. Ctrl+Shift+C in the rows must not fall back to Ctrl+C, so Shift has to be
    // compared too, and a plain C must stay free for typing.
    const Case cases[] = {
        {"undo", behaviour::MainWindowShortcuts(), Ctrl(u'Z'), Command::EditUndo},
        {"cut", behaviour::MainWindowShortcuts(), Ctrl(u'X'), Command::EditCut},
        {"copy", behaviour::MainWindowShortcuts(), Ctrl(u'C'), Command::EditCopy},
        {"paste", behaviour::MainWindowShortcuts(), Ctrl(u'V'), Command::EditPaste},
        {"Shift+Insert pastes",
         behaviour::MainWindowShortcuts(),
         {Key::Name::Insert, 0, false, true},
         Command::EditPaste},
        {"select all", behaviour::MainWindowShortcuts(), Ctrl(u'A'), Command::EditSelectAll},
        {"the file dialog", behaviour::MainWindowShortcuts(), Ctrl(u'O'), Command::OpenFile},
        {"the digest's copy", behaviour::MainWindowShortcuts(), Ctrl(u'C', true),
         Command::CopyDigest},
        {"a letter alone", behaviour::MainWindowShortcuts(), {Key::Name::Letter, u'C'}, {}},
        {"Escape in the main window", behaviour::MainWindowShortcuts(), escape, {}},
        {"Escape cancels a long check", behaviour::ProgressShortcuts(), escape,
         Command::CancelCheck},
        {"Escape in the list window", behaviour::ListWindowShortcuts(), escape,
         Command::EscapeList},
        {"Ctrl+C in the rows", behaviour::ListWindowShortcuts(), Ctrl(u'C'), Command::CopyRows},
        {"Ctrl+Shift+C in the rows", behaviour::ListWindowShortcuts(), Ctrl(u'C', true), {}},
        {"Escape in the creation window", behaviour::ListCreationShortcuts(), escape,
         Command::EscapeCreation},
        {"Escape in the trusted keys' window", behaviour::TrustedKeysShortcuts(), escape,
         Command::CloseKeys},
    };
    for (const Case& c : cases)
        EXPECT_EQ(behaviour::CommandOf(c.table, c.key), c.command) << c.label;
}

// A key asks for one command in each window, and the menus name the first key of each.
TEST(Keys, NoKeyAsksForTwoCommandsAndMenusNameThem) {
    // Keys are compared within one table only, since Escape rightly appears in several. Starting j
    // at i + 1 takes each pair once and never a key with itself: three shortcuts give (0,1), (0,2)
    // and (1,2).
    for (const auto table : {behaviour::MainWindowShortcuts(), behaviour::ProgressShortcuts(),
                             behaviour::ListWindowShortcuts(), behaviour::ListCreationShortcuts(),
                             behaviour::TrustedKeysShortcuts()})
        for (std::size_t i = 0; i < table.size(); ++i)
            for (std::size_t j = i + 1; j < table.size(); ++j)
                EXPECT_FALSE(table[i].key == table[j].key) << i << " " << j;
    // The result of KeyOf is dereferenced unchecked, so pass only commands that have a key in the
    // main window's table.
    const auto text = [](Command command) {
        return behaviour::KeyText(*behaviour::KeyOf(behaviour::MainWindowShortcuts(), command));
    };
    // Shift+Insert pastes too, so this also fixes which of the two keys the menu shows.
    EXPECT_EQ(text(Command::EditPaste), u"Ctrl+V");
    EXPECT_EQ(text(Command::CopyDigest), u"Ctrl+Maj+C");
    // Escape has no command in the main window, so KeyText is called directly here.
    EXPECT_EQ(behaviour::KeyText({Key::Name::Escape, 0, false, false}), u"Échap");
}
