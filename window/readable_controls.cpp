#include "window/readable_controls.hpp"

#include "window/readable_colour.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

constexpr QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive,
                                            QPalette::Disabled};

// The hint stands on the field, or on the window where a disabled field takes its colour.
void ReadableHint(QLineEdit* field, const QPalette& desktop, bool dark) {
    QPalette palette = field->palette();
    for (auto group : kGroups) {
        QColor hint = desktop.color(group, QPalette::PlaceholderText);
        if (dark) {
            // Drawn blended on the field: what is seen is the blend.
            const QColor base = desktop.color(group, QPalette::Base);
            const double alpha = hint.alphaF();
            hint = QColor::fromRgbF(hint.redF() * alpha + base.redF() * (1 - alpha),
                                    hint.greenF() * alpha + base.greenF() * (1 - alpha),
                                    hint.blueF() * alpha + base.blueF() * (1 - alpha));
            hint = ReadableOn(ReadableOn(hint, base), desktop.color(group, QPalette::Window));
        }
        palette.setColor(group, QPalette::PlaceholderText, hint);
    }
    field->setPalette(palette);
}

// The style outlines the box with the window's colour made darker by half, which on a dark
// window is nearly the window itself: the box is given a lighter "window" of its own, whose
// darker half stands out from the real one. Nothing else of the button is drawn from it.
void ReadableBox(QAbstractButton* button, const QPalette& desktop, bool dark) {
    QPalette palette = button->palette();
    for (auto group : kGroups) {
        const QColor window = desktop.color(group, QPalette::Window);
        QColor own = window;
        if (dark) {
            const QColor outline = ReadableOn(window.darker(150), window, 3.3);
            own = outline.lighter(150);
        }
        palette.setColor(group, QPalette::Window, own);
    }
    button->setPalette(palette);
}

} // namespace

bool IsDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() <
           palette.color(QPalette::WindowText).lightness();
}

void KeepControlsReadable(QWidget* window) {
    const QPalette desktop = QApplication::palette(window);
    const bool dark = IsDarkPalette(desktop);
    for (QLineEdit* field : window->findChildren<QLineEdit*>())
        ReadableHint(field, desktop, dark);
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button))
            ReadableBox(button, desktop, dark);
}
