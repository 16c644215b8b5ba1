#pragma once

#include <QImage>
#include <QList>
#include <QString>

// Writers for the Windows formats the window's pictures and icon are kept in; Qt writes
// neither 16-bit 5-5-5 bitmaps nor icon groups of 8-bit bitmaps.
bool WriteBmp555(const QImage& image, const QString& path);
bool WriteBmpIndexed8(const QImage& indexed, const QString& path);
bool WriteIcoIndexed8(const QList<QImage>& indexedImages, const QString& path);
