/*
 * Gives the Tab stop to the checked button among siblings of one parent, by rewriting the focus
 * policies of the whole group each time a button is toggled or takes the focus.
 */
#include "window/mode_button.hpp"

ModeButton::ModeButton(QWidget* parent) : QRadioButton(parent) {
    connect(this, &QAbstractButton::toggled, this, [this] { KeepTabStopOnSelected(); });
}

void ModeButton::focusInEvent(QFocusEvent* event) {
    QRadioButton::focusInEvent(event); // Qt gives the Tab stop to this button here
    KeepTabStopOnSelected();
}

void ModeButton::KeepTabStopOnSelected() {
    if (!autoExclusive() || !parentWidget())
        return;
    const auto group = parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    for (QRadioButton* button : group) {
        // Siblings outside the exclusive group keep their own Tab stop.
        if (!button->autoExclusive())
            continue;
        const Qt::FocusPolicy policy = button->focusPolicy();
        button->setFocusPolicy(button->isChecked() ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                                   : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
}
