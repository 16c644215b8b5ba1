// The application icon file: five 8-bit bitmaps in the icon's own colours, as the PNG icons.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>
#include <QtEndian>

namespace {

// Checks empreinte.ico in two ways. The first test reads the raw bytes, because the bit depth and
// the storage of each entry are lost once an image is converted to ARGB32. The second decodes each
// entry and compares it pixel by pixel with the PNG of the same width under kArt, so changing the
// icon or the PNGs alone can fail it.
const QString kArt = QStringLiteral(EMPREINTE_ART);

// Sums the three channel differences and ignores alpha: 0 for equal colours, 765 between black and
// white.
int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

} // namespace

class IconTest : public QObject {
    Q_OBJECT

  private slots:
    void fiveBitmapsOfEightBits() {
        QFile file(kArt + "/empreinte.ico");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const auto word = [&](int at) {
            return qFromLittleEndian<quint16>(bytes.constData() + at);
        };
        QCOMPARE(word(2), quint16(1)); // an icon, not a cursor
        QCOMPARE(word(4), quint16(5));
        for (int entry = 0; entry < 5; ++entry) {
            // Entries of 16 bytes follow a 6-byte header: entry 2 starts at 38, with its bit count
            // at 44 and its data offset at 50.
            const int at = 6 + 16 * entry;
            QCOMPARE(word(at + 6), quint16(8)); // bits per pixel
            const quint32 offset = qFromLittleEndian<quint32>(bytes.constData() + at + 12);
            QVERIFY(!bytes.mid(offset, 8).startsWith("\x89PNG")); // a bitmap, not a PNG
        }
    }

    void drawnInTheIconsOwnColours() {
        QImageReader reader(kArt + "/empreinte.ico");
        QCOMPARE(reader.imageCount(), 5);
        QList<int> sides;
        bool tick = false;
        for (int i = 0; i < reader.imageCount(); ++i) {
            QVERIFY(reader.jumpToImage(i));
            const QImage ico = reader.read().convertToFormat(QImage::Format_ARGB32);
            // A failed read stays null through the conversion, so checking here still catches it.
            QVERIFY2(!ico.isNull(), qPrintable(reader.errorString()));
            QCOMPARE(ico.width(), ico.height());
            sides << ico.width();
            const QImage png = QImage(kArt + QString("/icon/empreinte-%1.png").arg(ico.width()))
                                   .convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(png.size(), ico.size());
            qint64 error = 0;
            for (int y = 0; y < ico.height(); ++y) {
                for (int x = 0; x < ico.width(); ++x) {
                    const QRgb pixel = ico.pixel(x, y);
                    QCOMPARE(qAlpha(pixel), 255); // the mask leaves every pixel opaque
                    error += Distance(pixel, png.pixel(x, y));
                    // One near match in any size is enough; (2, 231, 32) differs by 6 and still
                    // counts.
                    tick = tick || Distance(pixel, qRgb(0, 229, 30)) <= 6;
                }
            }
            // Three channels a pixel: at 16 pixels the divisor is 768, so a summed error of 1536
            // already fails.
            const double mean = double(error) / (3.0 * ico.width() * ico.height());
            QVERIFY2(
                mean < 2.0,
                qPrintable(
                    QString("%1 px: off by %2 a channel on average").arg(ico.width()).arg(mean)));
        }
        // The order counts too: the file must list its largest image first.
        QCOMPARE(sides, QList<int>({256, 128, 64, 32, 16}));
        QVERIFY2(tick, "the tick's own green is kept");
    }
};

QTEST_MAIN(IconTest)
#include "tst_icon.moc"
