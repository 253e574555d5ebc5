// Drags and drops on the window, offered as file managers do (a text/uri-list), handed to
// the neutral rule of which drops choose a file (toolkitdrops.h).
#include "window/qt/qt.h"
#include "window/toolkitbackend.h"
#include "window/toolkitdrops.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace toolkit {

using namespace qt;

namespace {

// Takes what a drag carries; gives its addresses, each local one as its full path.
std::vector<dropped_item> items_of(const QMimeData* data) {
    std::vector<dropped_item> items;
    if (!data)
        return items;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            items.push_back(
                utf8(QDir::toNativeSeparators(QFileInfo(url.toLocalFile()).absoluteFilePath())));
        else
            items.push_back(std::nullopt);
    }
    return items;
}

class drop_target : public QObject {
public:
    explicit drop_target(Window& window) : QObject(widget_of(window)), window_(window) {}

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            offered_ = items_of(drag->mimeData());
            if (dropped_file(offered_))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::DragLeave:
            offered_.clear();
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // A drag's data cannot change while it lasts, but some sources hand it over
            // only while the drag moves and give nothing more at the drop itself (a Qt
            // program whose drag is driven through XTest does so): what the drag offered
            // as it moved here stands for it then.
            std::vector<dropped_item> items = items_of(drop->mimeData());
            if (items.empty() && drop->mimeData())
                items = offered_;
            offered_.clear();
            if (deliver_drop(window_, items))
                drop->acceptProposedAction();
            else
                drop->ignore();
            return true;
        }
        default:
            return false;
        }
    }

private:
    Window& window_;
    std::vector<dropped_item> offered_;
};

} // namespace

void backend::take_file_drops(Window& window) {
    widget_of(window)->setAcceptDrops(true);
    widget_of(window)->installEventFilter(new drop_target(window));
}

} // namespace toolkit
