/*
 * Builds and shows a real Qt window holding line edits, a multi-line field, combo boxes, a spin
 * box and a button, so that edit commands can be tried on each. Its static helpers set up the
 * clipboard and the focus beforehand. A QApplication must exist before an EditWindow is made.
 * Trouble with activation or focus only prints a warning, so a later failure may have its cause
 * there.
 */
#pragma once

#include "edition/UEdition.hpp"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTest>

// A window of its own with every kind of field the edit commands tell apart.
struct EditWindow {
    EditWindow() {
        single = add<QLineEdit>("single");
        digits = add<QLineEdit>("digits");
        digits->setInputMethodHints(Qt::ImhDigitsOnly);
        digits->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), digits));
        limited = add<QLineEdit>("limited");
        readOnly = add<QLineEdit>("readOnly");
        readOnly->setReadOnly(true);
        memo = add<QPlainTextEdit>("memo");
        combo = add<QComboBox>("combo");
        combo->setEditable(true);
        list = add<QComboBox>("list");
        list->addItems({"un", "deux"});
        spin = add<QSpinBox>("spin");
        button = add<QPushButton>("button");
        int y = 4;
        // Only direct children are placed, not the inner widgets of combos and the memo. Eight
        // fields take 24 + 4 and the memo 60 + 4, so y goes from 4 to 292, the window's height.
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            child->setGeometry(4, y, 200, child->inherits("QPlainTextEdit") ? 60 : 24);
            y += child->height() + 4;
        }
        window.resize(208, y);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the test window did not become active");
    }

    // The window is the parent and deletes the widget, so the pointers kept here must not be
    // deleted or outlive it.
    template <typename T> T* add(const char* name) {
        auto* widget = new T(&window);
        widget->setObjectName(name);
        return widget;
    }

    static void setClipboardText(const QString& text) {
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    }
    // Replaces the clipboard's content with an image that carries no text.
    static void setClipboardPicture() {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(picture, QClipboard::Clipboard);
    }
    static QString clipboardText() { return QGuiApplication::clipboard()->text(); }

    // A widget can hold the focus only while its window is active, which the constructor waits
    // for.
    static void focus(QWidget* widget) {
        widget->setFocus();
        if (!widget->hasFocus())
            qWarning("%s did not take the focus", qPrintable(widget->objectName()));
    }

    QWidget window;
    QLineEdit *single, *digits, *limited, *readOnly;
    QPlainTextEdit* memo;
    QComboBox *combo, *list;
    QSpinBox* spin;
    QPushButton* button;
};
