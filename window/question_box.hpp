#pragma once

#include <QString>
#include <functional>

class QObject;
class QWidget;

// The question box of this toolkit (behaviour::QuestionBox): modal to its window, its text plain,
// "Oui" and "Non", "Non" being the default and Escape's answer. It is shown and this returns at
// once; the answer comes later, to `answered`, while `context` is still there.
void AskQuestion(QWidget* window, const QString& title, const QString& text, QObject* context,
                 std::function<void(bool yes)> answered);
