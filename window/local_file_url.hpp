#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// The local file a "file:" address names, every byte of its name kept: the address's
// percent-encoded path is read as the system's file-name bytes (toLocalFile would turn bytes
// that are not UTF-8 into U+FFFD, and so name another file). Nothing for an address that is
// not local, or whose path is empty or holds a NUL byte.
std::optional<QString> LocalFilePath(const QUrl& url);
