#pragma once

#include "behaviour/keys.hpp"

#include <QKeySequence>
#include <optional>

class QKeyEvent;

// The behaviour's keys (behaviour/keys.hpp) as Qt names them.
QKeySequence KeySequence(const behaviour::Key& key);
// The key of a key press, if the table can name it.
std::optional<behaviour::Key> KeyOf(const QKeyEvent& event);
// The command the key press asks for in that table.
std::optional<behaviour::Command> CommandOf(std::span<const behaviour::Shortcut> table,
                                            const QKeyEvent& event);
