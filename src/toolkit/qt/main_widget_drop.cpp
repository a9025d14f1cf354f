#include <QDropEvent>
#include <QMimeData>
#include <algorithm>

#include "toolkit/file_names.h"
#include "toolkit/qt/main_widget.h"
#include "toolkit/qt/qt_paths.h"

// Drag and drop: local files dropped on the window are opened.
namespace pagora::qt {

void MainWidget::dragEnterEvent(QDragEnterEvent* event) {
    const auto urls = event->mimeData()->urls();
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); })) {
        event->acceptProposedAction();
    }
}

void MainWidget::dropEvent(QDropEvent* event) {
    std::vector<Text> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) paths.push_back(systemPathToText(systemBytesOf(url)));
    }
    event->acceptProposedAction();
    // The drop finishes first (the dragging program waits for our answer);
    // opening a book may take a while.
    QMetaObject::invokeMethod(
        this,
        [this, paths] {
            for (const Text& path : paths) {
                if (events_) events_->onFileDropped(path);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace pagora::qt
