// Drops as Qt delivers them: a file manager's text/uri-list on the source box is the file
// chosen; anything else is refused before it lands and changes nothing, and no text box
// takes a drop itself.
#include "../splitfixture.h"
#include "qtwindow.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

QString path_of(const std::filesystem::path& path) {
    return QString::fromStdString(utf8_from_path(path));
}

} // namespace

class DropTest : public SourceFolderTest {
protected:
    QWidget* widget(const toolkit::Control& control) const {
        return toolkit::qt::widget_of(control);
    }

    // Drags data over the source box and drops it there, as the system delivers a drop:
    // to the window under the pointer, which passes it on to the control that takes it.
    // Gives whether the drop was taken.
    bool drop(QMimeData& data) {
        QWidget* target = widget(window.openfile);
        QWidget* form = toolkit::qt::widget_of(window.form);
        const QPoint point = target->mapTo(form, target->rect().center());
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(drop_target_widget(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(drop_target_widget(), &dropped);
        return dropped.isAccepted();
    }

    // The widget that a drop on the source box reaches: the first one up from the box that
    // takes drops, as Qt looks for it.
    QWidget* drop_target_widget() {
        QWidget* target = widget(window.openfile);
        while (target && !target->acceptDrops())
            target = target->parentWidget();
        return target;
    }
};

TEST_F(DropTest, AFileManagersUriListOnTheSourceBoxChoosesTheFile) {
    window.openfile.set_text("typed before");
    QMimeData data;
    data.setData("text/uri-list",
                 QUrl::fromLocalFile(QString::fromStdString(film)).toEncoded() + "\r\n");
    ASSERT_TRUE(drop(data));
    EXPECT_EQ(window.openfile.text(), film);
    EXPECT_EQ(window.Label8.caption(), "Size is : 1.1MB");
    EXPECT_EQ(window.savefile.text(), "my film.avi");
}

TEST_F(DropTest, AnyOtherDropIsRefusedAndChangesNothing) {
    const QUrl film_url = QUrl::fromLocalFile(QString::fromStdString(film));
    const QUrl other = QUrl::fromLocalFile(path_of(folder / "data" / "other.bin"));
    const QUrl folder_url = QUrl::fromLocalFile(path_of(folder / "data"));
    // clang-format off
    const struct { const char* what; QList<QUrl> urls; QString text; } cases[] = {
        {"two files",      {film_url, other},                                     {}},
        {"a folder",       {folder_url},                                       {}},
        {"a remote file",  {QUrl("https://example.org/a.zip")},               {}},
        {"a missing file", {QUrl::fromLocalFile(path_of(folder / "none.bin"))}, {}},
        {"plain text",     {},                                                "some text"},
    };
    // clang-format on
    window.openfile.set_text("kept");
    window.savefile.set_text("kept too");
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
