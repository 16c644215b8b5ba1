/*
 * Builds Windows bitmaps and icons in memory and writes each file in one go. Pixel rows are made
 * before the headers, because the headers state their size and position. A bitmap is a file
 * header, an info header, a palette if it is indexed, then the rows from the bottom up. An icon
 * reuses the info header, palette and rows for each image, without the file header, and puts a
 * directory in front. The result tells whether the file opened and took all the bytes.
 */
#include "image_writers.hpp"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

namespace {

// Low byte first on any host: 0x1234 is appended as 34 12.
void Put16(QByteArray& out, quint16 v) {
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&v), 2);
}
void Put32(QByteArray& out, quint32 v) {
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&v), 4);
}

// Rows are padded to a multiple of 4 bytes: 5 pixels of 8 bits need 40 bits and take 8 bytes.
int RowBytes(int width, int bits) {
    return ((width * bits + 31) / 32) * 4;
}

void PutInfoHeader(QByteArray& out, int width, int height, int bits, int colours, int imageSize) {
    Put32(out, 40);
    Put32(out, quint32(width));
    Put32(out, quint32(height));
    // A positive height means that the bottom row comes first.
    Put16(out, 1);
    Put16(out, quint16(bits));
    Put32(out, 0); // BI_RGB: for 16 bits this means 5-5-5
    Put32(out, quint32(imageSize));
    // Counted in pixels per metre: 96 / 0.0254 is about 3780.
    Put32(out, 3780); // 96 dpi
    Put32(out, 3780);
    Put32(out, quint32(colours));
    Put32(out, 0);
}

void PutPalette(QByteArray& out, const QImage& indexed) {
    const auto table = indexed.colorTable();
    // Writes 256 entries even for a shorter table, because the callers announce 256 colours.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    }
}

// Needs an 8-bit indexed image, as it copies one byte per pixel straight from the scan lines.
QByteArray IndexedRows(const QImage& indexed) {
    QByteArray rows;
    const int pad = RowBytes(indexed.width(), 8) - indexed.width();
    for (int y = indexed.height() - 1; y >= 0; --y) {
        rows.append(reinterpret_cast<const char*>(indexed.constScanLine(y)), indexed.width());
        rows.append(QByteArray(pad, '\0'));
    }
    return rows;
}

// 14 bytes, the figure the callers add to find the pixel offset.
QByteArray FileHeader(int pixelOffset, int fileSize) {
    QByteArray out("BM");
    Put32(out, quint32(fileSize));
    Put32(out, 0);
    Put32(out, quint32(pixelOffset));
    return out;
}

bool Save(const QByteArray& bytes, const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

bool WriteBmp555(const QImage& image, const QString& path) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QByteArray pixels;
    const int pad = RowBytes(rgb.width(), 16) - rgb.width() * 2;
    for (int y = rgb.height() - 1; y >= 0; --y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = rgb.pixel(x, y);
            // Keeps the top five bits of each channel: grey 189 becomes 23 three times, or 0x5EF7.
            Put16(pixels,
                  quint16(((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3)));
        }
        pixels.append(QByteArray(pad, '\0'));
    }
    QByteArray info;
    PutInfoHeader(info, rgb.width(), rgb.height(), 16, 0, int(pixels.size()));
    const int offset = 14 + int(info.size());
    return Save(FileHeader(offset, offset + int(pixels.size())) + info + pixels, path);
}

bool WriteBmpIndexed8(const QImage& indexed, const QString& path) {
    const QByteArray pixels = IndexedRows(indexed);
    QByteArray info;
    PutInfoHeader(info, indexed.width(), indexed.height(), 8, 256, int(pixels.size()));
    PutPalette(info, indexed);
    // 14 + 40 + 1024 = 1078.
    const int offset = 14 + int(info.size());
    return Save(FileHeader(offset, offset + int(pixels.size())) + info + pixels, path);
}

bool WriteIcoIndexed8(const QList<QImage>& images, const QString& path) {
    QList<QByteArray> entries;
    for (const QImage& image : images) {
        const QByteArray pixels = IndexedRows(image);
        // Every mask bit 0: each pixel opaque.
        const QByteArray mask(RowBytes(image.width(), 1) * image.height(), '\0');
        QByteArray entry;
        // The height is doubled because it counts the mask rows as well as the colour rows.
        PutInfoHeader(entry, image.width(), image.height() * 2, 8, 256,
                      int(pixels.size() + mask.size()));
        PutPalette(entry, image);
        entries.append(entry + pixels + mask);
    }
    QByteArray out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, quint16(images.size()));
    // The data follows the directory: with five images it starts at 6 + 80 = 86.
    int offset = 6 + 16 * int(images.size());
    for (int i = 0; i < images.size(); ++i) {
        // Images are taken as square. A size has one byte, so 256 is stored as 0.
        const int side = images[i].width();
        out.append(char(side >= 256 ? 0 : side)).append(char(side >= 256 ? 0 : side));
        out.append('\0').append('\0'); // 256 colours; reserved
        Put16(out, 1);
        Put16(out, 8);
        Put32(out, quint32(entries[i].size()));
        Put32(out, quint32(offset));
        offset += int(entries[i].size());
    }
    // Same order as the directory, or its offsets would point at the wrong image.
    for (const auto& entry : entries)
        out.append(entry);
    return Save(out, path);
}
