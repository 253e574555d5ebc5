// Files dropped on a window, offered as file managers do (a text/uri-list of one entry).
#include "window/qt/qt.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <optional>

namespace toolkit::qt {

namespace {

// Takes what a drag carries; gives the full path of the one local file in it, or nothing
// for anything else.
std::optional<QString> single_local_file(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return std::nullopt;
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile())
        return std::nullopt;
    const QFileInfo file(url.toLocalFile());
    if (!file.isFile())
        return std::nullopt;
    return QDir::toNativeSeparators(file.absoluteFilePath());
}

class FileDropTarget : public QObject {
public:
    FileDropTarget(QWidget* window, std::function<void(const std::string&)> dropped)
        : QObject(window), dropped_(std::move(dropped)) {}

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            offered_ = single_local_file(drag->mimeData());
            if (offered_)
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::DragLeave:
            offered_.reset();
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // A drag's data cannot change while it lasts, but some sources hand it over
            // only while the drag moves and give nothing more at the drop itself (a Qt
            // program whose drag is driven through XTest does so): what the drag offered
            // as it moved here stands for it then.
            std::optional<QString> file = single_local_file(drop->mimeData());
            if (!file && drop->mimeData() && drop->mimeData()->urls().isEmpty())
                file = offered_;
            offered_.reset();
            if (!file) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            dropped_(utf8(*file));
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::function<void(const std::string&)> dropped_;
    std::optional<QString> offered_;
};

} // namespace

void accept_file_drops(QWidget* window, std::function<void(const std::string&)> dropped) {
    window->setAcceptDrops(true);
    window->installEventFilter(new FileDropTarget(window, std::move(dropped)));
}

} // namespace toolkit::qt
