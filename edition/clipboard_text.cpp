#include "edition/clipboard_text.hpp"

#include "edition/UEdition.hpp"

#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>
#include <array>
#include <memory>
#include <optional>

#ifdef EMPREINTE_X11_SELECTION
#include "edition/x11_selection.hpp"

#include <QtGui/qguiapplication_platform.h>
#endif

namespace edition::clipboard {

namespace {

using namespace std::chrono_literals;

// All the questions of one round wait no longer than this together: the window answers again
// well within 5 s of any paste, whatever the owner does.
constexpr auto kRoundLimit = 4000ms;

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
    if (format == u"STRING") // X11's own name for Latin-1 text
        return QString::fromLatin1(bytes);
    const qsizetype charset = format.indexOf(u"charset=");
    if (charset >= 0) {
        QStringDecoder decoder(format.mid(charset + 8).toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes); // plain text comes as UTF-8
}

ClipboardError NotDelivered() {
    return ClipboardError(QStringLiteral("Impossible d'ouvrir le Presse-papiers : "
                                         "le texte annoncé n'a pas été fourni"));
}

// Content held by another program reaches us through the platform's own mime data, which
// fetches it on request; what this program put on the clipboard is held as it was given.
bool HeldByAnotherProgram(const QMimeData* data) {
    return data->inherits("QInternalMimeData");
}

// Where a selection's text comes from, and in which format it is asked for.
struct Source {
    bool ownQuestions = false; // asked on our own connection, else through the toolkit
    QString format;            // empty: no text
};

#ifdef EMPREINTE_X11_SELECTION
const char* SelectionName(QClipboard::Mode mode) {
    return mode == QClipboard::Selection ? "PRIMARY" : "CLIPBOARD";
}

// The owner's text format we read best: UTF-8 first, then Latin-1, then unnamed plain text.
QString X11TextFormat(const std::vector<std::string>& formats) {
    for (const char* wanted : {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "text/plain"})
        for (const std::string& format : formats)
            if (format == wanted)
                return QString::fromLatin1(wanted);
    return QString();
}
#endif

// What one round has learnt, and when it ends.
struct RoundState {
    x11::Clock::time_point deadline = x11::Clock::now() + kRoundLimit;
#ifdef EMPREINTE_X11_SELECTION
    std::unique_ptr<x11::SelectionQuestions> questions; // on the first question to another owner
#endif
    std::array<std::optional<Source>, 2> sources; // the clipboard's, the selection's

    // The questions to another program's X selection, none when the toolkit is asked instead:
    // on another platform, or for what this program owns itself (our own connection would
    // ask a window that answers only once we return).
    auto* OwnQuestions() {
#ifdef EMPREINTE_X11_SELECTION
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 && !questions)
            questions = std::make_unique<x11::SelectionQuestions>(x11::DisplayName(x11->display()),
                                                                  deadline);
        return questions && questions->Connected() ? questions.get() : nullptr;
#else
        return static_cast<void*>(nullptr);
#endif
    }

    const Source& SourceOf(QClipboard::Mode mode) {
        std::optional<Source>& known = sources[mode == QClipboard::Selection ? 1 : 0];
        if (!known)
            known = Ask(mode);
        return *known;
    }

    Source Ask(QClipboard::Mode mode) {
#ifdef EMPREINTE_X11_SELECTION
        if (auto* own = OwnQuestions()) {
            const uint32_t owner = own->Owner(SelectionName(mode));
            if (owner == 0)
                return Source{};
            const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            if (!x11::CreatedBy(owner, x11->connection())) {
                const auto formats = own->Formats(SelectionName(mode));
                return Source{true, formats ? X11TextFormat(*formats) : QString()};
            }
        }
#endif
        return Source{false, TextFormat(Contents(mode))};
    }

    QString Text(QClipboard::Mode mode) {
        const Source& source = SourceOf(mode);
        if (source.format.isEmpty())
            return QString();
#ifdef EMPREINTE_X11_SELECTION
        if (source.ownQuestions) {
            const auto bytes =
                OwnQuestions()->Content(SelectionName(mode), source.format.toStdString());
            if (!bytes)
                throw NotDelivered();
            return Decoded(QByteArray::fromStdString(*bytes), source.format);
        }
#endif
        const QMimeData* data = Contents(mode);
        // One request, in the announced format: QMimeData::text() would try two more forms and
        // then links, each one more wait on an owner that does not answer.
        const QByteArray bytes = data ? data->data(source.format) : QByteArray();
        if (bytes.isEmpty() && data && HeldByAnotherProgram(data))
            throw NotDelivered();
        return Decoded(bytes, source.format);
    }
};

RoundState* current = nullptr; // the window's one thread only

} // namespace

Round::Round() : outermost_(!current) {
    if (outermost_)
        current = new RoundState;
}

Round::~Round() {
    if (outermost_) {
        delete current;
        current = nullptr;
    }
}

bool HoldsText(QClipboard::Mode mode) {
    const Round round;
    return !current->SourceOf(mode).format.isEmpty();
}

QString Text(QClipboard::Mode mode) {
    const Round round;
    return current->Text(mode);
}

void SetText(const QString& text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace edition::clipboard
