/*
 * Translates between the behaviour's keys and Qt's: a table's key becomes a key sequence, and a
 * key press becomes a key that is looked up in a table for its command. Both directions handle
 * letters, Escape and Insert, with Control and Shift.
 */
#include "window/table_keys.hpp"

#include <QKeyEvent>

using behaviour::Key;

QKeySequence KeySequence(const Key& key) {
    Qt::KeyboardModifiers modifiers;
    if (key.control)
        modifiers |= Qt::ControlModifier;
    if (key.shift)
        modifiers |= Qt::ShiftModifier;
    switch (key.name) {
    case Key::Name::Letter:
        // Qt numbers its letter keys in a row, so u'C', two after u'A', gives Key_C. The letter
        // must be a capital.
        return QKeySequence(QKeyCombination(modifiers, Qt::Key(Qt::Key_A + (key.letter - u'A'))));
    case Key::Name::Escape:
        return QKeySequence(QKeyCombination(modifiers, Qt::Key_Escape));
    case Key::Name::Insert:
        break;
    }
    return QKeySequence(QKeyCombination(modifiers, Qt::Key_Insert));
}

std::optional<Key> KeyOf(const QKeyEvent& event) {
    // The keypad flag only tells where the key sits: Insert on the keypad counts as Insert.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers & ~(Qt::ControlModifier | Qt::ShiftModifier))
        return std::nullopt; // no key of the tables takes Alt or Meta
    Key key;
    key.control = modifiers.testFlag(Qt::ControlModifier);
    key.shift = modifiers.testFlag(Qt::ShiftModifier);
    const int code = event.key();
    if (code >= Qt::Key_A && code <= Qt::Key_Z)
        key.letter = char16_t(u'A' + (code - Qt::Key_A));
    else if (code == Qt::Key_Escape)
        key.name = Key::Name::Escape;
    else if (code == Qt::Key_Insert)
        key.name = Key::Name::Insert;
    else
        return std::nullopt;
    return key;
}

std::optional<behaviour::Command> CommandOf(std::span<const behaviour::Shortcut> table,
                                            const QKeyEvent& event) {
    const auto key = KeyOf(event);
    return key ? behaviour::CommandOf(table, *key) : std::nullopt;
}
