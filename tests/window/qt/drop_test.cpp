// Drops as Qt delivers them: a file manager's text/uri-list on the source box is the file
// chosen; anything else is refused before it lands and changes nothing, and no text box
// takes a drop itself.
#include "../splitfixture.h"
#include "qtwindow.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

QString pathof(const std::filesystem::path& path) {
    return QString::fromStdString(utf8_from_path(path));
}

} // namespace

class DropTest : public SourceFolderTest {
protected:
    QWidget* widget(const toolkit::Control& control) const {
        return toolkit::qt::widgetof(control);
    }

    // Drags data over the source box and drops it there, as the system delivers a drop:
    // to the window under the pointer, which passes it on to the control that takes it.
    // Gives whether the drop was taken.
    bool drop(QMimeData& data) {
        QWidget* target = widget(window.openfile);
        QWidget* form = toolkit::qt::widgetof(window.form);
        const QPoint point = target->mapTo(form, target->rect().center());
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(droptarget(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(droptarget(), &dropped);
        return dropped.isAccepted();
    }

    // The widget that a drop on the source box reaches: the first one up from the box that
    // takes drops, as Qt looks for it.
    QWidget* droptarget() {
        QWidget* target = widget(window.openfile);
        while (target && !target->acceptDrops())
            target = target->parentWidget();
        return target;
    }
};

TEST_F(DropTest, AFileManagersUriListOnTheSourceBoxChoosesTheFile) {
    window.openfile.settext("typed before");
    QMimeData data;
    data.setData("text/uri-list",
                 QUrl::fromLocalFile(QString::fromStdString(film)).toEncoded() + "\r\n");
    ASSERT_TRUE(drop(data));
    EXPECT_EQ(window.openfile.text(), film);
    EXPECT_EQ(window.Label8.caption(), "Size is : 1.1MB");
    EXPECT_EQ(window.savefile.text(), "my film.avi");
}

TEST_F(DropTest, AnyOtherDropIsRefusedAndChangesNothing) {
    const QUrl filmurl = QUrl::fromLocalFile(QString::fromStdString(film));
    const QUrl other = QUrl::fromLocalFile(pathof(folder / "data" / "other.bin"));
    const QUrl folderurl = QUrl::fromLocalFile(pathof(folder / "data"));
    // clang-format off
    const struct { const char* what; QList<QUrl> urls; QString text; } cases[] = {
        {"two files",      {filmurl, other},                                     {}},
        {"a folder",       {folderurl},                                       {}},
        {"a remote file",  {QUrl("https://example.org/a.zip")},               {}},
        {"a missing file", {QUrl::fromLocalFile(pathof(folder / "none.bin"))}, {}},
        {"plain text",     {},                                                "some text"},
    };
    // clang-format on
    window.openfile.settext("kept");
    window.savefile.settext("kept too");
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        QMimeData data;
        if (!each.urls.isEmpty())
            data.setUrls(each.urls);
        if (!each.text.isEmpty())
            data.setText(each.text);
        EXPECT_FALSE(drop(data));
        EXPECT_EQ(window.openfile.text(), "kept");
        EXPECT_EQ(window.savefile.text(), "kept too");
        EXPECT_EQ(window.Label8.caption(), "No File Selected");
        EXPECT_EQ(std::filesystem::current_path(), folder.path());
    }
}

TEST_F(DropTest, NoTextBoxTakesADropItself) {
    for (const toolkit::TextBox* box :
         {&window.openfile, &window.savefile, &window.splsize, &window.splnum})
        EXPECT_FALSE(widget(*box)->acceptDrops()) << box->name();
}
