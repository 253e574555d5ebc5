// A source chosen without the Browse dialog: a file dropped on the window and the file
// named on the command line do what choosing it in Browse does; anything else dropped,
// and a start file that cannot be read, change nothing.
#include "splitfixture.h"

#include "window/filecommands.h"
#include "window/texts.h"
#include "window/toolkitdialogs.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <fstream>

namespace {

QString pathof(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

class SourceChoiceTest : public SplitTest {
protected:
    void SetUp() override {
        SplitTest::SetUp();
        std::filesystem::create_directories(folder / "data");
        writefile(folder / "data" / "my film.avi", randombytes(1153024));
        writefile(folder / "data" / "other.bin", randombytes(100));
        film = pathof(folder / "data" / "my film.avi");
    }

    // Drags data over the source box and drops it there, as the system delivers a drop:
    // to the window under the pointer, which passes it on to the control that takes it.
    // Gives whether the drop was taken.
    bool drop(QMimeData& data) {
        QWidget* target = box("openfile");
        const QPoint point = target->mapTo(window.get(), target->rect().center());
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(droptarget(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(droptarget(), &dropped);
        return dropped.isAccepted();
    }

    // The control that a drop on the source box reaches: the first one up from the box that
    // takes drops, as Qt looks for it.
    QWidget* droptarget() {
        QWidget* widget = box("openfile");
        while (widget && !widget->acceptDrops())
            widget = widget->parentWidget();
        return widget;
    }

    void expectchosen(const QString& path, const QString& label, const QString& name) {
        EXPECT_EQ(box("openfile")->text(), path);
        EXPECT_EQ(this->label("Label8")->text(), label);
        EXPECT_EQ(box("savefile")->text(), name);
        EXPECT_EQ(box("openfile")->backcolour(), toolkit::windowbackground);
        EXPECT_EQ(std::filesystem::current_path(), folder / "data");
        EXPECT_EQ(window->opnsav.FileName, "");
    }

    QString film;
};

TEST_F(SourceChoiceTest, ADroppedFileIsChosenAsByBrowse) {
    box("openfile")->setText("typed before");
    box("openfile")->setbackcolour(toolkit::attention);
    QMimeData data;
    data.setData("text/uri-list", QUrl::fromLocalFile(film).toEncoded() + "\r\n");
    ASSERT_TRUE(drop(data));
    expectchosen(film, "Size is : 1.1MB", "my film.avi");
    EXPECT_TRUE(script.dialogs.empty());
}

TEST_F(SourceChoiceTest, AnyOtherDropIsRefusedAndChangesNothing) {
    const QUrl other = QUrl::fromLocalFile(pathof(folder / "data" / "other.bin"));
    const QUrl folderurl = QUrl::fromLocalFile(pathof(folder / "data"));
    // clang-format off
    const struct { const char* what; QList<QUrl> urls; QString text; } cases[] = {
        {"two files",     {QUrl::fromLocalFile(film), other}, {}},
        {"a folder",      {folderurl},                        {}},
        {"a remote file", {QUrl("https://example.org/a.zip")}, {}},
        {"a missing file", {QUrl::fromLocalFile(pathof(folder / "none.bin"))}, {}},
        {"plain text",    {},                                 "some text"},
    };
    // clang-format on
    box("openfile")->setText("kept");
    box("savefile")->setText("kept too");
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        QMimeData data;
        if (!each.urls.isEmpty())
            data.setUrls(each.urls);
        if (!each.text.isEmpty())
            data.setText(each.text);
        EXPECT_FALSE(drop(data));
        EXPECT_EQ(box("openfile")->text(), "kept");
        EXPECT_EQ(box("savefile")->text(), "kept too");
        EXPECT_EQ(label("Label8")->text(), "No File Selected");
        EXPECT_EQ(std::filesystem::current_path(), folder.path());
    }
}

TEST_F(SourceChoiceTest, NoTextBoxTakesADropItself) {
    for (const char* name : {"openfile", "savefile", "splsize", "splnum"})
        EXPECT_FALSE(box(name)->acceptDrops()) << name;
}

TEST_F(SourceChoiceTest, TheStartFileIsChosenAsByBrowse) {
    open_start_file(*window, film);
    expectchosen(film, "Size is : 1.1MB", "my film.avi");
    EXPECT_TRUE(script.messages.empty());
}

TEST_F(SourceChoiceTest, ARelativeStartFileIsTakenFromTheCurrentFolder) {
    open_start_file(*window, "data/my film.avi");
    expectchosen(film, "Size is : 1.1MB", "my film.avi");
}

TEST_F(SourceChoiceTest, AStartFileThatCannotBeReadBringsTheSplitFailureAndNothingElse) {
    const std::filesystem::path locked = folder / "data" / "locked.bin";
    writefile(locked, "x");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const bool rootreads = std::ifstream(locked).is_open();
    for (const QString& path :
         {pathof(folder / "none.bin"), pathof(folder / "data"), pathof(locked)}) {
        if (path == pathof(locked) && rootreads)
            continue;
        SCOPED_TRACE(path.toStdString());
        script.messages.clear();
        open_start_file(*window, path);
        ASSERT_EQ(script.messages.size(), 1u);
        EXPECT_EQ(script.messages[0].prompt,
                  "File '" + path + "' not found or some unexpected error.");
        EXPECT_EQ(script.messages[0].style, toolkit::styleerror);
        EXPECT_EQ(script.messages[0].title, "Vodadu - Error");
        EXPECT_EQ(box("openfile")->text(), "");
        EXPECT_EQ(box("savefile")->text(), "");
        EXPECT_EQ(label("Label8")->text(), "No File Selected");
        EXPECT_EQ(std::filesystem::current_path(), folder.path());
    }
}
