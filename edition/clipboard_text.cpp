#include "edition/clipboard_text.hpp"

#include "edition/UEdition.hpp"

#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>

namespace edition::clipboard {

namespace {

const QMimeData* Contents(QClipboard::Mode mode) {
    return QGuiApplication::clipboard()->mimeData(mode);
}

// The announced format the text is asked in: plain text, else plain text in a named charset.
QString TextFormat(const QMimeData* data) {
    if (!data)
        return QString();
    const QStringList formats = data->formats(); // the one question for the formats
    if (formats.contains(u"text/plain"))
        return QStringLiteral("text/plain");
    for (const QString& format : formats)
        if (format.startsWith(u"text/plain;"))
            return format;
    return QString();
}

QString Decoded(const QByteArray& bytes, const QString& format) {
    const qsizetype charset = format.indexOf(u"charset=");
    if (charset >= 0) {
        QStringDecoder decoder(format.mid(charset + 8).toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes); // plain text comes as UTF-8
}

// Content held by another program reaches us through the platform's own mime data, which
// fetches it on request; what this program put on the clipboard is held as it was given.
bool HeldByAnotherProgram(const QMimeData* data) {
    return data->inherits("QInternalMimeData");
}

} // namespace

bool HoldsText(QClipboard::Mode mode) {
    return !TextFormat(Contents(mode)).isEmpty();
}

QString Text(QClipboard::Mode mode) {
    const QMimeData* data = Contents(mode);
    const QString format = TextFormat(data);
    if (format.isEmpty())
        return QString();
    // One request, in the announced format: QMimeData::text() would try two more forms and
    // then links, each one more wait on an owner that does not answer.
    const QByteArray bytes = data->data(format);
    if (bytes.isEmpty() && HeldByAnotherProgram(data))
        throw ClipboardError(QStringLiteral("Impossible d'ouvrir le Presse-papiers : "
                                            "le texte annoncé n'a pas été fourni"));
    return Decoded(bytes, format);
}

void SetText(const QString& text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace edition::clipboard
