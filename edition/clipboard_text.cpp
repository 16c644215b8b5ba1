#include "edition/clipboard_text.hpp"

#include "edition/UEdition.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>

namespace edition::clipboard {

namespace {

const QMimeData* Contents() {
    return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

bool AnnouncesText(const QMimeData* data) {
    if (!data)
        return false;
    const QStringList formats = data->formats(); // the one question to the owner
    return std::any_of(formats.cbegin(), formats.cend(), [](const QString& format) {
        return format == u"text/plain" || format.startsWith(u"text/plain;");
    });
}

// Content held by another program reaches us through the platform's own mime data, which
// fetches it on request; what this program put on the clipboard is held as it was given.
bool HeldByAnotherProgram(const QMimeData* data) {
    return data->inherits("QInternalMimeData");
}

} // namespace

bool HoldsText() {
    return AnnouncesText(Contents());
}

QString Text() {
    const QMimeData* data = Contents();
    if (!AnnouncesText(data))
        return QString();
    const QString text = data->text();
    if (text.isEmpty() && HeldByAnotherProgram(data))
        throw ClipboardError(QStringLiteral("Impossible d'ouvrir le Presse-papiers : "
                                            "le texte annoncé n'a pas été fourni"));
    return text;
}

void SetText(const QString& text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace edition::clipboard
