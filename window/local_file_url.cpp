/*
 * Turns a file URL into a native path, or gives nothing when the URL is not a local file or holds
 * no usable path.
 */
#include "window/local_file_url.hpp"

#include "digest/native_path.hpp"

#include <QDir>
#include <string_view>

std::optional<QString> LocalFilePath(const QUrl& url) {
    if (!url.isLocalFile())
        return std::nullopt;
    // Decoded to raw bytes, not straight to text: "%E9" reaches PathText as the single byte E9,
    // even though it is not valid UTF-8.
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // "%00" decodes to a zero byte, which no path can contain.
    if (bytes.isEmpty() || bytes.contains('\0'))
        return std::nullopt;
    QString path = QString::fromStdU16String(digest::PathText(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
    // A host names a shared folder, as toLocalFile writes it.
    if (!url.host().isEmpty())
        path = QStringLiteral("//") + url.host() + (path.startsWith(u'/') ? "" : "/") + path;
#ifdef Q_OS_WIN
    else if (path.size() > 2 && path.at(0) == u'/' && path.at(2) == u':')
        path.remove(0, 1); // "/C:/..." is the drive C:
#endif
    return QDir::toNativeSeparators(path);
}
