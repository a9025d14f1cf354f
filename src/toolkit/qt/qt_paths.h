#pragma once
// Paths that reach the reader through Qt (the open-file dialog, a drop) as
// the bytes the system names the file with. Qt reads a file name as UTF-8 and
// shows a byte that is not UTF-8 as U+FFFD, losing the byte; these find it
// again. UI thread only.
#include <QString>
#include <QUrl>
#include <string>

namespace pagora::qt {

// The bytes of the file that `path` (as Qt lists files) names. Where Qt lost
// a byte, each part of the path that holds U+FFFD is matched against the real
// entries of its folder; with no match the path is given as Qt writes it.
std::string systemBytesOf(const QString& path);

// The bytes of a local file URL's path, exactly as the sending program wrote
// them (percent-encoded bytes need not be UTF-8).
std::string systemBytesOf(const QUrl& url);

}  // namespace pagora::qt
