// A drag source for the tests: a small window that, pressed, drags the file named on its
// command line as a text/uri-list of one entry, the way file managers offer a file.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

namespace {

class drag_source : public QLabel {
public:
    explicit drag_source(const QUrl& file) : QLabel("drag source"), file_(file) {
        setWindowTitle("drag source");
        resize(120, 80);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* data = new QMimeData;
        data->setData("text/uri-list", file_.toEncoded() + "\r\n");
        QDrag drag(this);
        drag.setMimeData(data);
        drag.exec(Qt::CopyAction);
    }

private:
    QUrl file_;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    drag_source source(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    source.show();
    return application.exec();
}
