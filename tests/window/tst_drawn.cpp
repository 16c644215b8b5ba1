// What the window draws: its main states against reference pictures, and the pixels that
// matter checked one by one (band and field colours, pictures at their places and sizes,
// text colours, the verdict's extent).
#include "ink.hpp"
#include "window/readable_colour.hpp"
#include "window_fixture.hpp"

#include <QMap>
#include <QPainter>
#include <QStyleHints>

namespace {

const QString kLongName = "Sauvegarde_complete_du_serveur_de_fichiers_principal_du_service_"
                          "comptabilite_2024_12_31_version_finale.tar.gz";
const QString kOtherDigest = "00000000000000000000000000000000";
// The SHA-256 of "abc", as sha256sum gives it.
const QString kAbcSha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// A shown window in one of its main states, with names relative to a folder of its own so
// that what is drawn does not depend on where the test runs.
struct DrawnWindow {
    explicit DrawnWindow(const QString& state) : inFiles(files.dir.path()) {
        QGuiApplication::styleHints()->setCursorFlashTime(0); // a caret that never blinks
        files.write(kLongName, "abc");
        f = std::make_unique<WindowFixture>();
        if (state == "compute-mode") {
            f->click(f->radio("RB_Calc"));
            f->type("E_FileName", "abc.txt");
            f->click(f->button("B_Check"));
        } else if (state == "match") {
            f->check(SampleFiles::kAbcMd5, "abc.txt");
        } else if (state == "mismatch") {
            f->check(kOtherDigest, "abc.txt");
        } else if (state == "sha256-match") {
            f->check(kAbcSha256, "abc.txt");
        } else if (state == "indicator") {
            f->type("E_Checksum", "9001");
        } else if (state == "long-name") {
            f->check(SampleFiles::kAbcMd5, kLongName);
        } else if (state != "start") {
            qFatal("no state %s", qPrintable(state));
        }
        QTest::mouseMove(f->window.get(), QPoint(300, 150)); // no control under the pointer
    }
    QImage grab() const {
        return f->window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QImage grab(const char* control) const { return grab().copy(f->widget(control)->geometry()); }
    QColor colour(QPalette::ColorRole role) const { return f->window->palette().color(role); }

    SampleFiles files;
    InFolder inFiles;
    std::unique_ptr<WindowFixture> f;
};

// A dark desktop theme, as the GTK theme's dark variant gives it: light text on dark greys, the
// shadow colour darker still.
QPalette DarkPalette() {
    QPalette dark;
    const auto set = [&](QPalette::ColorRole role, const QColor& colour) {
        dark.setColor(role, colour);
    };
    set(QPalette::Window, QColor(0x35, 0x35, 0x35));
    set(QPalette::WindowText, QColor(0xee, 0xee, 0xec));
    set(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
    set(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
    set(QPalette::Text, QColor(0xee, 0xee, 0xec));
    set(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x98));
    set(QPalette::Button, QColor(0x40, 0x40, 0x40));
    set(QPalette::ButtonText, QColor(0xee, 0xee, 0xec));
    set(QPalette::Light, QColor(0x50, 0x50, 0x50));
    set(QPalette::Midlight, QColor(0x45, 0x45, 0x45));
    set(QPalette::Mid, QColor(0x2a, 0x2a, 0x2a));
    set(QPalette::Dark, QColor(0x23, 0x23, 0x23));
    set(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
    set(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
    set(QPalette::HighlightedText, Qt::white);
    set(QPalette::ToolTipBase, QColor(0x20, 0x20, 0x20));
    set(QPalette::ToolTipText, Qt::white);
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x91, 0x91, 0x90));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x91, 0x91, 0x90));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x91, 0x91, 0x90));
    return dark;
}

// Pixels whose colour is off by more than anti-aliasing may explain, outside the places left
// out, and the picture of them.
int Differences(const QImage& actual, const QImage& reference, const QList<QRect>& leftOut,
                QImage& diff) {
    diff = QImage(actual.size(), QImage::Format_RGB32);
    diff.fill(Qt::white);
    int count = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (ink::Distance(actual.pixel(x, y), reference.pixel(x, y)) > 48 &&
                std::none_of(leftOut.cbegin(), leftOut.cend(),
                             [&](const QRect& place) { return place.contains(x, y); })) {
                diff.setPixel(x, y, qRgb(255, 0, 0));
                ++count;
            }
    return count;
}

// The places of the window's texts: its labels that show words rather than a picture.
QMap<QString, QRect> TextPlaces(QWidget* window) {
    QMap<QString, QRect> places;
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            places.insert(label->objectName(),
                          QRect(label->mapTo(window, QPoint(0, 0)), label->size()));
    return places;
}

// The rows of a text's lines: each run of rows that holds ink.
QList<std::pair<int, int>> Lines(const QImage& text, const QColor& ground) {
    QList<std::pair<int, int>> lines;
    for (int y = 0; y < text.height(); ++y) {
        bool inked = false;
        for (int x = 0; x < text.width() && !inked; ++x)
            inked = ink::Distance(text.pixel(x, y), ground.rgb()) > 96;
        if (!inked)
            continue;
        if (!lines.isEmpty() && lines.last().second == y - 1)
            lines.last().second = y;
        else
            lines.append({y, y});
    }
    return lines;
}

// What a reader sees of a text, compared with the same place of the reference: its colour, how
// much is written, its lines and where its block stands, and whether it meets the edges of its
// box. Glyphs placed a fraction of a pixel apart by another version of the toolkit change none
// of these; a cut, a text drawn bold or with its markup read, a wrong colour or place all do.
QString TextFault(const QImage& actual, const QImage& reference) {
    const QColor ground = ink::Ground(reference);
    const QColor colour = ink::Colour(actual, ground), expected = ink::Colour(reference, ground);
    if (ink::Distance(colour.rgb(), expected.rgb()) > 48)
        return QString("drawn in %1, not %2").arg(colour.name(), expected.name());
    const auto lines = Lines(actual, ground), expectedLines = Lines(reference, ground);
    if (lines.size() != expectedLines.size())
        return QString("%1 lines, not %2").arg(lines.size()).arg(expectedLines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (std::abs(lines[i].first - expectedLines[i].first) > 2 ||
            std::abs(lines[i].second - expectedLines[i].second) > 2)
            return QString("line %1 at rows %2-%3, not %4-%5")
                .arg(i + 1)
                .arg(lines[i].first)
                .arg(lines[i].second)
                .arg(expectedLines[i].first)
                .arg(expectedLines[i].second);
        // A few words of a line drawn bold or otherwise are lost in the whole block's ink.
        const QRect rows(0, lines[i].first, actual.width(), lines[i].second - lines[i].first + 1);
        const double lineShare = double(ink::Amount(actual.copy(rows), ground) + 1) /
                                 double(ink::Amount(reference.copy(rows), ground) + 1);
        if (lineShare < 0.9 || lineShare > 1.1)
            return QString("line %1 has %2 times the ink of the reference")
                .arg(i + 1)
                .arg(lineShare, 0, 'f', 2);
    }
    const double share =
        double(ink::Amount(actual, ground) + 1) / double(ink::Amount(reference, ground) + 1);
    if (share < 0.9 || share > 1.1)
        return QString("%1 times the ink of the reference").arg(share, 0, 'f', 2);
    const QRect bounds = ink::Bounds(actual, ground),
                expectedBounds = ink::Bounds(reference, ground);
    if (std::abs(bounds.left() - expectedBounds.left()) > 4 ||
        std::abs(bounds.right() - expectedBounds.right()) > 4)
        return QString("written from column %1 to %2, not %3 to %4")
            .arg(bounds.left())
            .arg(bounds.right())
            .arg(expectedBounds.left())
            .arg(expectedBounds.right());
    const QRect box = actual.rect();
    const auto meets = [&](const QRect& r) {
        return QList<bool>{r.left() == box.left(), r.right() == box.right(), r.top() == box.top(),
                           r.bottom() == box.bottom()};
    };
    if (meets(bounds) != meets(expectedBounds))
        return QStringLiteral("cut at an edge of its box");
    return QString();
}

// The window against its reference: every pixel outside its texts, and each text as a reader
// sees it. Empty when they agree; otherwise what differs.
QStringList Faults(QWidget* window, const QImage& actual, const QImage& reference, QImage& diff) {
    QStringList faults;
    const QMap<QString, QRect> texts = TextPlaces(window);
    const int differing = Differences(actual, reference, texts.values(), diff);
    if (differing > 40)
        faults << QString("%1 pixels differ outside the texts").arg(differing);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        const QString fault = TextFault(actual.copy(it.value()), reference.copy(it.value()));
        if (!fault.isEmpty()) {
            faults << it.key() + ": " + fault;
            QPainter(&diff).fillRect(it.value(), QColor(255, 0, 0, 64));
        }
    }
    return faults;
}

// A picture drawn at its own size, with its own transparency, over the window's colour.
QImage OverGround(const QString& picture, const QColor& ground) {
    const QPixmap pixmap(picture);
    QImage expected(pixmap.size(), QImage::Format_RGB32);
    expected.fill(ground);
    QPainter(&expected).drawPixmap(0, 0, pixmap);
    return expected;
}

int LargestDistance(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            largest = std::max(largest, ink::Distance(a.pixel(x, y), b.pixel(x, y)));
    return largest;
}

} // namespace

class DrawnTest : public QObject {
    Q_OBJECT

  private slots:
    // The whole window against its reference. When a change of what is drawn is intended,
    // the references are redrawn by: cmake --build build --target redraw-references
    void matchesItsReference_data() {
        QTest::addColumn<QString>("state");
        for (const char* state :
             {"start", "compute-mode", "match", "mismatch", "indicator", "long-name",
              "sha256-match"})
            QTest::newRow(state) << QString(state);
    }
    void matchesItsReference() {
        QFETCH(QString, state);
        DrawnWindow w(state);
        const QImage actual = w.grab();
        const QString reference = QDir(EMPREINTE_DRAWN_REFERENCES).filePath(state + ".png");
        if (!qEnvironmentVariableIsEmpty("EMPREINTE_REDRAW_REFERENCES")) {
            QVERIFY(actual.save(reference));
            return;
        }
        const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!expected.isNull(), qPrintable("no reference " + reference));
        QCOMPARE(actual.size(), expected.size());
        QImage diff;
        const QStringList faults = Faults(w.f->window.get(), actual, expected, diff);
        if (!faults.isEmpty()) {
            const QDir out(EMPREINTE_DRAWN_ACTUAL);
            out.mkpath(".");
            actual.save(out.filePath(state + ".png"));
            diff.save(out.filePath(state + "-diff.png"));
            QFAIL(qPrintable(QString("%1 differs from %2 (see %3): %4")
                                 .arg(state, reference, out.absolutePath(), faults.join("; "))));
        }
    }

    // The comparison with the references sees what a user would see as wrong.
    void referenceComparisonSeesFaults_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("seen"); // a part of what it reports
        QTest::newRow("verdict cut at its bottom") << "cut"
                                                   << "L_Result:";
        QTest::newRow("name shown as rich text") << "rich text"
                                                 << "L_Result:";
        QTest::newRow("verdict in another colour") << "colour"
                                                   << "L_Result: drawn in";
        QTest::newRow("verdict moved down") << "moved"
                                            << "";
        QTest::newRow("tick missing") << "no picture"
                                      << "";
        QTest::newRow("title missing") << "no title"
                                       << "L_Title:";
    }
    void referenceComparisonSeesFaults() {
        QFETCH(QString, fault);
        QFETCH(QString, seen);
        DrawnWindow w("match");
        QLabel* verdict = w.f->label("L_Result");
        if (fault == "cut") {
            verdict->resize(verdict->width(), 2 * QFontMetrics(verdict->font()).height());
        } else if (fault == "rich text") {
            verdict->setTextFormat(Qt::RichText);
            verdict->setText(verdict->text().replace("abc.txt", "<b>abc.txt</b>"));
        } else if (fault == "colour") {
            QPalette red = verdict->palette();
            red.setColor(QPalette::WindowText, QColor(0xa0, 0x10, 0x10));
            verdict->setPalette(red);
        } else if (fault == "moved") {
            verdict->move(verdict->pos() + QPoint(0, 6));
        } else if (fault == "no picture") {
            w.f->widget("I_Match")->hide();
        } else if (fault == "no title") {
            w.f->label("L_Title")->setText(" ");
        }
        const QImage expected = QImage(QDir(EMPREINTE_DRAWN_REFERENCES).filePath("match.png"))
                                    .convertToFormat(QImage::Format_RGB32);
        QImage diff;
        const QStringList faults = Faults(w.f->window.get(), w.grab(), expected, diff);
        QVERIFY2(!faults.isEmpty(), "no difference seen");
        QVERIFY2(faults.join("; ").contains(seen), qPrintable(faults.join("; ")));
    }

    void bandAndFieldColours_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QPoint>("where");
        QTest::addColumn<int>("role");
        QTest::newRow("button band") << "start" << QPoint(10, 450) << int(QPalette::Dark);
        QTest::newRow("band between the buttons")
            << "start" << QPoint(462, 445) << int(QPalette::Dark);
        QTest::newRow("bare window") << "start" << QPoint(300, 150) << int(QPalette::Window);
        QTest::newRow("checksum field") << "start" << QPoint(500, 130) << int(QPalette::Base);
        QTest::newRow("digest strip") << "start" << QPoint(500, 276) << int(QPalette::Base);
        QTest::newRow("greyed checksum field")
            << "compute-mode" << QPoint(500, 130) << int(QPalette::Window);
    }
    void bandAndFieldColours() {
        QFETCH(QString, state);
        QFETCH(QPoint, where);
        QFETCH(int, role);
        DrawnWindow w(state);
        QCOMPARE(QColor(w.grab().pixel(where)).name(), w.colour(QPalette::ColorRole(role)).name());
    }

    void picturesAtTheirPlaces_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QRect>("part"); // of the picture; empty: all of it
        QTest::newRow("tick") << "match"
                              << "I_Match"
                              << ":/match.png" << QRect();
        QTest::newRow("cross") << "mismatch"
                               << "I_NoMatch"
                               << ":/no_match.png" << QRect();
        QTest::newRow("indicator") << "indicator"
                                   << "I_NotHashMd5"
                                   << ":/not_md5.bmp" << QRect();
        // The band above and below the title's text, and only its left 587 columns.
        QTest::newRow("banner top") << "start"
                                    << "I_Title"
                                    << ":/title_banner.png" << QRect(0, 0, 587, 19);
        QTest::newRow("banner bottom") << "start"
                                       << "I_Title"
                                       << ":/title_banner.png" << QRect(0, 43, 587, 21);
    }
    void picturesAtTheirPlaces() {
        QFETCH(QString, state);
        QFETCH(QString, control);
        QFETCH(QString, picture);
        QFETCH(QRect, part);
        DrawnWindow w(state);
        QImage expected = OverGround(picture, w.colour(QPalette::Window));
        if (part.isEmpty())
            part = expected.rect();
        expected = expected.copy(part);
        const QPoint at = w.f->widget(qPrintable(control))->pos();
        const QImage drawn = w.grab().copy(part.translated(at));
        QCOMPARE(drawn.size(), expected.size());
        QVERIFY2(LargestDistance(drawn, expected) <= 6, "the picture is not drawn as it is");
    }

    void textColours_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QColor>("colour");
        const QPalette palette = QGuiApplication::palette();
        QTest::newRow("title") << "start"
                               << "L_Title" << QColor(Qt::white);
        QTest::newRow("maker's notice") << "start"
                                        << "L_copy" << palette.color(QPalette::Dark);
        QTest::newRow("verdict") << "match"
                                 << "L_Result" << palette.color(QPalette::WindowText);
        QTest::newRow("indicator") << "indicator"
                                   << "L_NotHashMd5" << palette.color(QPalette::WindowText);
        QTest::newRow("greyed checksum label")
            << "compute-mode"
            << "L_InputCheckSum" << palette.color(QPalette::Disabled, QPalette::WindowText);
    }
    void textColours() {
        QFETCH(QString, state);
        QFETCH(QString, control);
        QFETCH(QColor, colour);
        DrawnWindow w(state);
        const QImage drawn = w.grab(qPrintable(control));
        // The title stands on the banner: its ground is the band's darkest blue, not the window.
        const QColor ground = control == "L_Title" ? QColor(Qt::black) : w.colour(QPalette::Window);
        const QColor text = ink::Colour(drawn, ground);
        QVERIFY2(ink::Distance(text.rgb(), colour.rgb()) <= 24,
                 qPrintable(QString("drawn in %1, not %2").arg(text.name(), colour.name())));
    }

    // Every text of the window stands out from what it is drawn on by at least 3:1 under a dark
    // palette, and under the light one but for the maker's notice. Text and ground are read from
    // the pixels drawn.
    void textsStandOutUnderEveryPalette_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QMargins>("trim"); // around the part of the control where its text is
        const QMargins inside(4, 4, 4, 4);  // within the frame
        const QMargins besideMark(18, 0, 0, 0);
        const std::tuple<const char*, const char*, QMargins> texts[] = {
            {"start", "L_Title", QMargins()},
            {"start", "L_InputCheckSum", QMargins()},
            {"start", "L_FileName", QMargins()},
            {"start", "Label3", QMargins()},
            {"start", "L_copy", QMargins()},
            {"start", "RB_Check", besideMark},
            {"start", "RB_Calc", besideMark},
            {"start", "CB_Upcase", besideMark},
            {"start", "B_Close", inside},
            {"start", "E_Checksum", inside}, // its hint
            {"start", "E_FileName", inside},
            {"match", "L_Result", QMargins()},
            {"match", "E_FileHash", inside},
            {"match", "B_Check", inside},
            {"indicator", "L_NotHashMd5", QMargins()},
        };
        for (bool dark : {false, true})
            for (const auto& [state, control, trim] : texts)
                // Under the light palette the notice keeps the shadow colour of the fixed look
                // (2.3:1, checked by textColours).
                if (dark || QString(control) != "L_copy")
                    QTest::addRow("%s %s %s", dark ? "dark" : "light", control, state)
                        << dark << QString(state) << QString(control) << trim;
    }
    void textsStandOutUnderEveryPalette() {
        QFETCH(bool, dark);
        QFETCH(QString, state);
        QFETCH(QString, control);
        QFETCH(QMargins, trim);
        const QPalette light = QGuiApplication::palette();
        if (dark)
            QApplication::setPalette(DarkPalette());
        DrawnWindow w(state);
        QWidget* shown = w.f->widget(qPrintable(control));
        const QRect place(shown->mapTo(w.f->window.get(), QPoint(0, 0)), shown->size());
        const QImage drawn = w.grab().copy(place.marginsRemoved(trim));
        QApplication::setPalette(light);
        const QColor ground = ink::Ground(drawn);
        const QColor text = ink::Colour(drawn, ground);
        const double ratio = ContrastRatio(text, ground);
        QVERIFY2(
            ratio >= 3.0,
            qPrintable(
                QString("%1 on %2: %3:1").arg(text.name(), ground.name()).arg(ratio, 0, 'f', 2)));
    }

    // A name without blanks wider than the verdict's box is broken, not cut at its right edge,
    // and the block of lines stays centred in the box.
    void longVerdictIsBrokenNotCut() {
        DrawnWindow w("long-name");
        QLabel* verdict = w.f->label("L_Result");
        QVERIFY(verdict->text().contains(kLongName));
        QCOMPARE(verdict->geometry(), QRect(24, 306, 409, 96));
        const QColor ground = w.colour(QPalette::Window);
        const QImage drawn = w.grab("L_Result");

        // The same sentence on one line wide enough for it: as much ink, nothing lost.
        QImage oneLine(QSize(4000, 40), QImage::Format_RGB32);
        oneLine.fill(ground);
        {
            QPainter painter(&oneLine);
            painter.setFont(verdict->font());
            painter.setPen(w.colour(QPalette::WindowText));
            painter.drawText(oneLine.rect(), Qt::AlignLeft | Qt::AlignVCenter, verdict->text());
        }
        const double drawnShare =
            double(ink::Amount(drawn, ground)) / double(ink::Amount(oneLine, ground));
        QVERIFY2(drawnShare > 0.95 && drawnShare < 1.05,
                 qPrintable(QString("%1 of the sentence drawn").arg(drawnShare)));

        const QRect bounds = ink::Bounds(drawn, ground);
        QVERIFY2(bounds.height() > 3 * QFontMetrics(verdict->font()).height(),
                 "the sentence takes four lines");
        const int above = bounds.top(), below = drawn.height() - 1 - bounds.bottom();
        QVERIFY2(std::abs(above - below) <= 5,
                 qPrintable(QString("%1 px above, %2 px below").arg(above).arg(below)));
    }
};

QTEST_MAIN(DrawnTest)
#include "tst_drawn.moc"
