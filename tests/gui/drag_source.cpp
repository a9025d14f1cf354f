// drag-source FILE...: a small window that starts a real drag of the given
// files (as file URLs) when pressed, so GUI tests can drop them on the reader.
// Each FILE is an absolute path; its bytes go into the URL as they are, so a
// name that is not UTF-8 is dragged as a file manager would drag it.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

namespace {

class DragSource : public QWidget {
  public:
    explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
        setWindowTitle("drag-source");
        setFixedSize(120, 80);
        setStyleSheet("background: #3050a0;");
    }

  protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* mime = new QMimeData;
        mime->setUrls(urls_);
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->exec(Qt::CopyAction);
    }

  private:
    QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (int i = 1; i < argc; ++i)
        urls << QUrl::fromEncoded("file://" + QByteArray(argv[i]).toPercentEncoding("/"));
    DragSource source(urls);
    source.move(600, 100);
    source.show();
    return app.exec();
}
