// The window under the dark palettes desktops really give, read by Qt's own platform themes on
// an X display: KDE's Breeze Dark from its kdeglobals, a GTK theme's dark variant. Every text and
// every control's state stands out by 3:1 or more from what it is drawn on, read from the pixels.
#include "ink.hpp"
#include "window/readable_colour.hpp"
#include "window/readable_controls.hpp"
#include "window_fixture.hpp"

#include <QMap>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

QImage Grab(QWidget* control) {
    return control->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels stand out from the ground by the ratio or more, and the best ratio found.
int Readable(const QImage& image, const QColor& ground, double& best, double ratio = 3.0) {
    int count = 0;
    best = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double contrast = ContrastRatio(image.pixelColor(x, y), ground);
            best = std::max(best, contrast);
            count += contrast >= ratio;
        }
    return count;
}

QString Figures(const QColor& ground, double best) {
    return QString("best %1:1 on %2").arg(best, 0, 'f', 2).arg(ground.name());
}

} // namespace

class DesktopThemesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        const QPalette palette = QApplication::palette();
        qInfo("platform %s, window %s, text %s, field %s, hint %s",
              qPrintable(qApp->platformName()), qPrintable(palette.color(QPalette::Window).name()),
              qPrintable(palette.color(QPalette::WindowText).name()),
              qPrintable(palette.color(QPalette::Base).name()),
              qPrintable(palette.color(QPalette::PlaceholderText).name(QColor::HexArgb)));
        if (!IsDarkPalette(palette)) {
            if (qEnvironmentVariableIsSet("EMPREINTE_DARK_REQUIRED"))
                QFAIL("the desktop's theme gave no dark palette");
            QSKIP("no dark palette from the desktop's theme here (its platform theme is missing)");
        }
    }

    // Each text on what it is drawn on: the labels on the window, the fields' hints on the
    // fields, the buttons' captions on their faces.
    void textsStandOut_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QMargins>("trim"); // around the part of the control where its text is
        const QMargins inside(4, 4, 4, 4), besideMark(18, 0, 0, 0);
        const std::pair<const char*, QMargins> texts[] = {
            {"L_InputCheckSum", QMargins()}, {"L_FileName", QMargins()},
            {"Label3", QMargins()},          {"L_copy", QMargins()},
            {"RB_Check", besideMark},        {"RB_Calc", besideMark},
            {"CB_Upcase", besideMark},       {"B_Close", inside},
            {"E_Checksum", inside}, // its hint, "Checksum md5 "
            {"E_FileName", inside}, // "Sélectionnez un fichier"
        };
        for (const auto& [control, trim] : texts)
            QTest::newRow(control) << QString(control) << trim;
    }
    void textsStandOut() {
        QFETCH(QString, control);
        QFETCH(QMargins, trim);
        WindowFixture f;
        QWidget* shown = f.widget(qPrintable(control));
        const QImage drawn = Grab(f.window.get())
                                 .copy(QRect(shown->mapTo(f.window.get(), QPoint()), shown->size())
                                           .marginsRemoved(trim));
        const QColor ground = ink::Ground(drawn);
        // The text's colour is its strongest pixel: anti-aliasing softens the others.
        double best = 1;
        const int readable = Readable(drawn, ground, best);
        qInfo("%s: %s", qPrintable(control), qPrintable(Figures(ground, best)));
        QVERIFY2(readable > 0, qPrintable(Figures(ground, best)));
    }

    // The boxes of the radio buttons and the check box, checked or not: their outline stands out
    // from the window, and a checked one's mark from its inside.
    void controlStatesStandOut_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("checked");
        QTest::newRow("RB_Check, selected") << "RB_Check" << true;
        QTest::newRow("RB_Calc, not selected") << "RB_Calc" << false;
        QTest::newRow("CB_Upcase, not ticked") << "CB_Upcase" << false;
        QTest::newRow("CB_Upcase, ticked") << "CB_Upcase" << true;
    }
    void controlStatesStandOut() {
        QFETCH(QString, control);
        QFETCH(bool, checked);
        WindowFixture f;
        auto* button = f.get<QAbstractButton>(qPrintable(control));
        if (checked)
            button->setChecked(true);
        QCOMPARE(button->isChecked(), checked);
        f.window->setFocus(); // no focus frame around the box
        QStyleOptionButton option;
        option.initFrom(button);
        const bool radio = qobject_cast<QRadioButton*>(button);
        const QRect box = button->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator
                                                                : QStyle::SE_CheckBoxIndicator,
                                                          &option, button);
        const QImage drawn = Grab(button).copy(box);
        const QColor window = f.window->palette().color(QPalette::Window);
        double best = 1;
        const int outline = Readable(drawn, window, best);
        qInfo("%s box on the window: %d pixels at 3:1, %s", qPrintable(control), outline,
              qPrintable(Figures(window, best)));
        QVERIFY2(outline >= box.width() * 2, qPrintable(Figures(window, best)));

        const QRect middle =
            QRect(QPoint(), box.size()).adjusted(3, 3, -3, -3); // within the outline
        const QColor inside = button->palette().color(QPalette::Base);
        const int mark = Readable(drawn.copy(middle), inside, best);
        qInfo("%s mark on its inside: %d pixels at 3:1, %s", qPrintable(control), mark,
              qPrintable(Figures(inside, best)));
        QCOMPARE(mark >= 4, checked);
    }

    // The open-file button's glyph: each of its pixels stands out from the button's face.
    void openFileGlyphStandsOut() {
        WindowFixture f;
        QWidget* button = f.widget("B_OpenFile");
        const QImage drawn = Grab(button);
        QRect glyph(QPoint(), QSize(16, 16));
        glyph.moveCenter(drawn.rect().center());
        int pixels = 0;
        double worst = 21;
        for (int y = glyph.top(); y <= glyph.bottom(); ++y) {
            // Inside the frame, right of the glyph, which the style draws a little left of centre.
            const QColor face = drawn.pixelColor(drawn.width() - 3, y);
            for (int x = glyph.left(); x <= glyph.right(); ++x) {
                if (ink::Distance(drawn.pixel(x, y), face.rgb()) <= 24)
                    continue; // the face itself
                ++pixels;
                worst = std::min(worst, ContrastRatio(drawn.pixelColor(x, y), face));
            }
        }
        qInfo("glyph: %d pixels, the least at %.2f:1 on its face", pixels, worst);
        QVERIFY(pixels > 60);
        QVERIFY2(worst >= 3.0, qPrintable(QString::number(worst)));
    }
};

QTEST_MAIN(DesktopThemesTest)
#include "tst_desktop_themes.moc"
