// minimal-window: the least a Qt program does to show a page, the baseline of
// the reader's empty start in the end-to-end benchmark: the application
// object, one frameless always-on-top window of the reader's size and class,
// and a line of text drawn in it.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class Page : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QFont font = painter.font();
        font.setPointSize(10);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(12, 24, QStringLiteral("Pagora"));
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pagora"));
    Page page;
    page.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    page.resize(400, 500);
    page.move(50, 50);
    page.show();
    return application.exec();
}
