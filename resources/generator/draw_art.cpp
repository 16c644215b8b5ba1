// Draws the window's pictures and the application icon into the folder given as argument.
// Run it again after changing a drawing:  QT_QPA_PLATFORM=offscreen build/resources/draw-art
// resources/art
#include "image_writers.hpp"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// A new QImage holds undefined pixels, so the fill is what gives a drawing an empty start. Blurred
// averages in this same premultiplied format.
QImage Transparent(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Three passes of a box blur approach a Gaussian; works on premultiplied ARGB.
QImage Blurred(const QImage& source, int radius) {
    // TitleBanner asks for radius 0 for its first two digits, which come back unchanged and so
    // stay sharp.
    if (radius <= 0)
        return source;
    // With premultiplied channels a clear pixel adds zero to all four sums, so it lends no colour
    // of its own to the edge of a glyph. QImage's implicit sharing keeps the source untouched even
    // when this conversion has nothing to change.
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    QImage tmp(image.size(), image.format());
    for (int pass = 0; pass < 3; ++pass) {
        // The horizontal run reads image and fills tmp, then the vertical run reads tmp and writes
        // back to image. The order matters: tmp starts with undefined contents, and the finished
        // pass must end up in image, for the next pass and for the return.
        for (int horizontal = 1; horizontal >= 0; --horizontal) {
            const QImage& from = horizontal ? image : tmp;
            QImage& to = horizontal ? tmp : image;
            const int lines = horizontal ? h : w, len = horizontal ? w : h;
            for (int line = 0; line < lines; ++line) {
                for (int i = 0; i < len; ++i) {
                    int sum[4] = {0, 0, 0, 0}, n = 0;
                    // The window spans 2 * radius + 1 samples. Beyond either end the border pixel
                    // is repeated, so n is the same everywhere and the borders do not fade: with
                    // radius 1, pixel 0 averages pixels 0, 0 and 1.
                    for (int k = i - radius; k <= i + radius; ++k) {
                        const int kk = std::clamp(k, 0, len - 1);
                        const QRgb c = horizontal ? from.pixel(kk, line) : from.pixel(line, kk);
                        sum[0] += qAlpha(c), sum[1] += qRed(c), sum[2] += qGreen(c),
                            sum[3] += qBlue(c), ++n;
                    }
                    const QRgb c = qRgba(sum[1] / n, sum[2] / n, sum[3] / n, sum[0] / n);
                    horizontal ? to.setPixel(i, line, c) : to.setPixel(line, i, c);
                }
            }
        }
    }
    return image;
}

// Given a palette, Qt picks the nearest colour for each pixel and does not dither, so smooth areas
// get no speckles.
QImage ToPalette(const QImage& image, const QList<QRgb>& palette) {
    return image.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
}

// The image's own colours reduced to count by median cut: the box of colours that is both
// populous and spread out is split at the median of its widest channel, until there are
// count boxes; each box gives its mean colour.
QList<QRgb> OwnPalette(const QImage& image, int count) {
    // Alpha is dropped here, so the palette describes opaque colours only.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> pixels;
    pixels.reserve(size_t(rgb.width()) * size_t(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            pixels.push_back(rgb.pixel(x, y));
    const auto channel = [](QRgb c, int k) {
        return k == 0 ? qRed(c) : k == 1 ? qGreen(c) : qBlue(c);
    };
    // A box is the range [begin, end) of pixels, not a list of its own. Splitting one reorders
    // pixels inside its range only, so the other boxes stay valid. Repeated colours are kept,
    // which gives a common colour more weight.
    struct Box {
        size_t begin, end;
        int widest = 0, range = 0;
    };
    // Expects a fresh box, with range still 0. On a tie the first of red, green and blue is kept;
    // a box of one colour leaves with range 0.
    const auto measure = [&](Box box) {
        for (int k = 0; k < 3; ++k) {
            int low = 255, high = 0;
            for (size_t i = box.begin; i < box.end; ++i)
                low = std::min(low, channel(pixels[i], k)),
                high = std::max(high, channel(pixels[i], k));
            if (high - low > box.range)
                box.widest = k, box.range = high - low;
        }
        return box;
    };
    std::vector<Box> boxes{measure({0, pixels.size()})};
    while (int(boxes.size()) < count) {
        // 1000 pixels spread over 10 levels score 10000 and are split before 100 pixels spread
        // over 90 levels, which score 9000. A box of one colour scores 0, so it comes out as the
        // maximum only when no box can be split further.
        const auto score = [](const Box& b) { return double(b.range) * double(b.end - b.begin); };
        const auto split =
            std::max_element(boxes.begin(), boxes.end(),
                             [&](const Box& a, const Box& b) { return score(a) < score(b); });
        if (split->range == 0)
            break; // every box holds one colour
        // A copy is needed: *split is overwritten with the first half while the second half still
        // needs the old end, and push_back may move the boxes and leave split dangling.
        const Box box = *split;
        // A range above 0 means at least two pixels, so neither half is empty and the mean below
        // never divides by zero, provided the image has pixels. Five pixels split into 2 and 3.
        const size_t middle = box.begin + (box.end - box.begin) / 2;
        // Only the partition around the median is needed, not a full sort. Pixels equal to the
        // median can land on both sides, so two boxes may yield the same colour.
        std::nth_element(pixels.begin() + long(box.begin), pixels.begin() + long(middle),
                         pixels.begin() + long(box.end), [&](QRgb a, QRgb b) {
                             return channel(a, box.widest) < channel(b, box.widest);
                         });
        *split = measure({box.begin, middle});
        boxes.push_back(measure({middle, box.end}));
    }
    QList<QRgb> palette;
    for (const Box& box : boxes) {
        qint64 sum[3] = {0, 0, 0};
        for (size_t i = box.begin; i < box.end; ++i)
            for (int k = 0; k < 3; ++k)
                sum[k] += channel(pixels[i], k);
        const qint64 n = qint64(box.end - box.begin);
        // Adding n / 2 rounds to the nearest value: a sum of 11 over 4 pixels gives (11 + 2) / 4 =
        // 3, where plain division would give 2.
        palette.append(
            qRgb(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n), int((sum[2] + n / 2) / n)));
    }
    return palette;
}

// Spaces count colours evenly along the stops by linear interpolation, both end stops included. It
// needs at least two stops and a count of at least 2, since t divides by count - 1 and each step
// reads a pair of stops.
QList<QRgb> Ramp(const QList<QColor>& stops, int count) {
    QList<QRgb> colours;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / (count - 1) * (stops.size() - 1);
        // Keeps the last step inside the list. With 5 stops and 64 colours, i = 63 gives t = 4;
        // held at k = 3 it has f = 1, which is exactly the fifth stop, where k = 4 would read a
        // sixth.
        const int k = std::min(int(t), int(stops.size()) - 2);
        const double f = t - k;
        const QColor a = stops[k], b = stops[k + 1];
        colours.append(qRgb(int(a.red() + (b.red() - a.red()) * f),
                            int(a.green() + (b.green() - a.green()) * f),
                            int(a.blue() + (b.blue() - a.blue()) * f)));
    }
    return colours;
}

// A dark-blue band with glowing binary digits, sharp at the left and blurred to the right.
QImage TitleBanner() {
    const int w = 590, h = 64;
    QImage band(w, h, QImage::Format_ARGB32_Premultiplied);
    {
        // An image takes one active painter at a time, so the block ends this one before the loop
        // opens its own on band.
        QPainter p(&band);
        QLinearGradient sky(0, 0, 0, h);
        sky.setColorAt(0, QColor(14, 34, 92));
        sky.setColorAt(1, QColor(4, 12, 40));
        p.fillRect(band.rect(), sky);
    }
    QFont font("Liberation Mono", 1, QFont::Bold);
    // Replaces the constructor's point size, so the digits keep their height whatever the screen
    // resolution.
    font.setPixelSize(58);
    const QString digits = "000001111";
    for (int i = 0; i < digits.size(); ++i) {
        // Each digit gets its own layer because each has its own blur radius. The boxes start 64
        // pixels apart; the ninth covers x = 524 to 583, inside the 590 of the band.
        QImage layer = Transparent(w, h);
        {
            QPainter p(&layer);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(font);
            p.setPen(QColor(100, 175, 240));
            p.drawText(QRect(12 + i * 64, 0, 60, h), Qt::AlignCenter, digits.mid(i, 1));
        }
        // Integer division gives the radii 0, 0, 1, 2, 3, 3, 4, 5, 6 from left to right.
        const int blur = i * 3 / 4;
        const QImage glyph = Blurred(layer, blur);
        const QImage glow = Blurred(layer, 5 + blur);
        QPainter p(&band);
        // Plus adds light instead of covering what is there: glow and glyph brighten the blue
        // ground and each other, up to full intensity.
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        p.setOpacity(0.45);
        p.drawImage(0, 0, glow);
        // Falls from 0.7 for the first digit to 0.3 for the ninth; the floor would keep the digits
        // of a longer string visible.
        p.setOpacity(std::max(0.3, 0.7 - i * 0.05));
        p.drawImage(0, 0, glyph);
    }
    for (int y = 1; y < h; y += 3) { // faint scan lines
        for (int x = 0; x < w; ++x) {
            // The band is opaque, so its premultiplied values are the plain colours and can be
            // scaled directly: 100 becomes 80.
            const QColor c(band.pixel(x, y));
            band.setPixel(x, y, qRgb(c.red() * 4 / 5, c.green() * 4 / 5, c.blue() * 4 / 5));
        }
    }
    const auto palette = Ramp({QColor(2, 8, 30), QColor(8, 24, 72), QColor(30, 80, 150),
                               QColor(110, 185, 245), QColor(225, 245, 255)},
                              64);
    // All painting has to be done by now: on an indexed image setPixel takes a palette index, not
    // a colour.
    return ToPalette(band, palette);
}

// The points are fractions of the side s, so the 96-pixel picture and the 256-pixel icon share one
// shape. At 96 the stroke turns at (38.4, 74.88).
QPainterPath TickPath(double s) {
    QPainterPath tick;
    tick.moveTo(0.16 * s, 0.54 * s);
    tick.lineTo(0.40 * s, 0.78 * s);
    tick.lineTo(0.86 * s, 0.22 * s);
    return tick;
}

// A green tick with hard edges: each pixel fully opaque or fully transparent.
QImage MatchPicture() {
    QImage art = Transparent(96, 96);
    {
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        // Three strokes over one path: the 12-wide one leaves 2.5 pixels of the 17-wide dark one
        // showing on either side, and the thin light one is shifted up and left as a highlight.
        p.setPen(QPen(QColor(5, 150, 0), 17, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(TickPath(96));
        p.setPen(QPen(QColor(9, 229, 0), 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(TickPath(96));
        p.setPen(QPen(QColor(120, 250, 100), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.translate(-1.5, -2.5);
        p.drawPath(TickPath(96));
    }
    QImage indexed(96, 96, QImage::Format_Indexed8);
    // Entry 0 is the transparent one; the greens take entries 1 to 32.
    QList<QRgb> palette{qRgba(0, 0, 0, 0)};
    for (const QRgb c : Ramp({QColor(5, 150, 0), QColor(9, 229, 0), QColor(120, 250, 100)}, 32))
        palette.append(c);
    // Must come before the pixels are set, since setPixel refuses an index outside the colour
    // table.
    indexed.setColorTable(palette);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            const QRgb c = art.pixel(x, y);
            // Antialiasing left partly covered edge pixels; half coverage decides whether they
            // count as tick or ground.
            if (qAlpha(c) < 128) {
                indexed.setPixel(x, y, 0);
                continue;
            }
            const QColor opaque = QColor::fromRgba(c);
            int best = 1, bestDistance = INT_MAX;
            // Nearest by the sum of the three channel differences, the first entry winning a tie.
            // Starting at 1 keeps a pixel of the tick from being given the transparent entry.
            for (int i = 1; i < palette.size(); ++i) {
                const int d = std::abs(qRed(palette[i]) - opaque.red()) +
                              std::abs(qGreen(palette[i]) - opaque.green()) +
                              std::abs(qBlue(palette[i]) - opaque.blue());
                if (d < bestDistance)
                    best = i, bestDistance = d;
            }
            indexed.setPixel(x, y, uint(best));
        }
    }
    return indexed;
}

// A pure red diagonal cross with soft, alpha-blended edges.
QImage NoMatchPicture() {
    QImage art = Transparent(96, 96);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 0, 0), 15, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 20), QPointF(76, 76));
    p.drawLine(QPointF(76, 20), QPointF(20, 76));
    // Ends the painter before the image is converted.
    p.end();
    return art.convertToFormat(QImage::Format_ARGB32);
}

// A red disc with a white exclamation mark on a grey ground, drawn opaque.
QImage NotMd5Picture() {
    QImage art(16, 16, QImage::Format_RGB32);
    art.fill(QColor(189, 189, 189));
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shade(QPointF(6, 5), 10);
    shade.setColorAt(0, QColor(250, 70, 60));
    shade.setColorAt(1, QColor(190, 0, 0));
    p.setPen(QColor(150, 0, 0));
    p.setBrush(shade);
    // The half-pixel inset centres the one-pixel outline on the outermost pixels, so it is not cut
    // off at the border.
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    // Without antialiasing the bar and the dot fill whole pixels: rows 3 to 9, a gap at row 10,
    // then rows 11 and 12.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(7, 3, 2, 7), Qt::white);
    p.fillRect(QRect(7, 11, 2, 2), Qt::white);
    return art;
}

// Pixel art from a grid of letters, one letter a colour.
QImage FromGrid(const char* const rows[16], const QMap<char, QColor>& colours) {
    QImage art(16, 16, QImage::Format_RGB32);
    // Needs 16 strings of at least 16 letters. A letter absent from the map gives a default
    // QColor, which comes out black.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            art.setPixel(x, y, colours.value(rows[y][x]).rgb());
    return art;
}

// A blue folder with a dark magnifying glass; the near-white ground is the transparent colour.
QImage OpenFilePicture() {
    static const char* const rows[16] = {
        "................", //
        "................", //
        ".kkkk...........", //
        "kllllkkkkkkk....", //
        "klwwwwwwwwwlk...", //
        "kbbbbbbbbbbbk...", //
        "kbbbbbbbggggg...", //
        "kbbbbbbgswwwsg..", //
        "kbbbbbgswwwwwsg.", //
        "kbbbbbgwwwwwwwg.", //
        "kbbbbbgwwwwwwwg.", //
        "kbbbbbgswwwwwsg.", //
        "kkkkkkkgswwwsgh.", //
        "........ggggghhh", //
        ".............hhh", //
        "..............h.", //
    };
    const QImage art = FromGrid(rows, {{'.', QColor(251, 251, 251)},
                                       {'k', QColor(28, 74, 150)},
                                       {'l', QColor(120, 180, 240)},
                                       {'w', QColor(225, 238, 252)},
                                       {'b', QColor(58, 128, 215)},
                                       {'g', QColor(45, 45, 50)},
                                       {'s', QColor(150, 165, 180)},
                                       {'h', QColor(25, 25, 28)}});
    // Colours are collected in reading order, so the ground at the top left gets entry 0. As the
    // palette holds every colour of the drawing, the conversion alters none.
    QList<QRgb> palette;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (!palette.contains(art.pixel(x, y)))
                palette.append(art.pixel(x, y));
    return art.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
}

// Two overlapping pages; left the normal glyph, right the same in greys for the disabled state.
QImage CopyDigestPicture() {
    static const char* const rows[16] = {
        "kkkkkkkk........", //
        "kwwwwwwkk.......", //
        "kwlllwwkwk......", //
        "kwwwwwwkkkk.....", //
        "kwllkkkkkkkk....", //
        "kwwwkwwwwwwkk...", //
        "kwllkwlllwwkwk..", //
        "kwwwkwwwwwwkkkk.", //
        "kwllkwllllllwwk.", //
        "kwwwkwwwwwwwwwk.", //
        "kkkkkwllllllwwk.", //
        "....kwwwwwwwwwk.", //
        "....kwlllllwwwk.", //
        "....kwwwwwwwwwk.", //
        "....kkkkkkkkkkk.", //
        "................", //
    };
    const QColor ground(246, 246, 230);
    const QImage normal = FromGrid(rows, {{'.', ground},
                                          {'k', QColor(30, 84, 170)},
                                          {'w', QColor(255, 255, 255)},
                                          {'l', QColor(110, 160, 225)}});
    // Same grid and same ground as the normal glyph, so the two halves match pixel for pixel in
    // shape.
    const QImage grey = FromGrid(rows, {{'.', ground},
                                        {'k', QColor(128, 128, 128)},
                                        {'w', QColor(236, 236, 236)},
                                        {'l', QColor(176, 176, 176)}});
    QImage pair(32, 16, QImage::Format_RGB32);
    QPainter p(&pair);
    p.drawImage(0, 0, normal);
    p.drawImage(16, 0, grey);
    return pair;
}

// The application icon: a blue square of white serif digits under a large green tick.
QImage IconArt(int side) {
    // Drawn at 256 whatever the side asked for, then reduced, so that digits and tick keep their
    // proportions at 16 pixels too.
    const int s = 256;
    QImage art(s, s, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient blue(0, 0, s, 0);
    blue.setColorAt(0, QColor(53, 97, 177));
    blue.setColorAt(1, QColor(53, 104, 201));
    p.fillRect(art.rect(), blue);
    QFont serif("Liberation Serif", 1, QFont::Bold);
    serif.setPixelSize(78);
    p.setFont(serif);
    p.setPen(Qt::white);
    const QStringList lines{"1010", "0110", "1001"};
    // The three rows start at y = 8, 88 and 168 and end at 248, which leaves 8 pixels above and
    // below.
    for (int row = 0; row < 3; ++row)
        p.drawText(QRect(0, 8 + row * 80, s, 80), Qt::AlignCenter, lines[row]);
    // The 38-wide stroke that follows leaves a dark rim of 7 pixels on either side.
    p.setPen(QPen(QColor(0, 110, 15), 52, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(TickPath(s));
    p.setPen(QPen(QColor(0, 229, 30), 38, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(TickPath(s));
    p.end();
    return side == s ? art
                     : art.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Hands the result back so that main can report a picture and add it to its total in one step.
bool Check(bool ok, const QString& path) {
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // Has to exist before any drawing, since Qt needs it for fonts and text.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-art OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // &= does not short-circuit, so one failure does not keep the remaining pictures from being
    // drawn and reported; it only turns the exit code into 1.
    bool ok = true;
    auto path = [&](const char* name) { return out.filePath(name); };
    ok &= Check(TitleBanner().save(path("title_banner.png")), path("title_banner.png"));
    ok &= Check(MatchPicture().save(path("match.png")), path("match.png"));
    ok &= Check(NoMatchPicture().save(path("no_match.png")), path("no_match.png"));
    ok &= Check(WriteBmp555(NotMd5Picture(), path("not_md5.bmp")), path("not_md5.bmp"));
    ok &= Check(WriteBmpIndexed8(OpenFilePicture(), path("open_file.bmp")), path("open_file.bmp"));
    ok &= Check(WriteBmp555(CopyDigestPicture(), path("copy_digest.bmp")), path("copy_digest.bmp"));

    QList<QImage> iconImages;
    for (int side : {256, 128, 64, 32, 16}) {
        const QImage full = IconArt(side);
        const QString png = out.filePath(QString("icon/empreinte-%1.png").arg(side));
        // Must precede the save, which does not create folders. The pictures above were saved
        // straight into the output folder, so that one has to exist beforehand.
        out.mkpath("icon");
        ok &= Check(full.save(png), png);
        // Qt's own reduction to 8 bits falls back on a fixed web palette: the icon's blues and
        // its green tick would turn into the nearest web colours.
        iconImages.append(ToPalette(full, OwnPalette(full, 256)));
    }
    // Takes the five reduced images, largest first; the PNG files keep the full colours.
    ok &= Check(WriteIcoIndexed8(iconImages, path("empreinte.ico")), path("empreinte.ico"));
    return ok ? 0 : 1;
}
