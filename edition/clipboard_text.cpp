#include "edition/clipboard_text.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace edition::clipboard {

bool HoldsText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data && data->hasText();
}

QString Text() {
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

void SetText(const QString& text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace edition::clipboard
