// A shown main window working in a fresh current folder, with scripted dialog answers.
#pragma once

#include "windowfixture.h"

#include "support/files.h"
#include "support/tempfolder.h"
#include "window/toolkitscript.h"

#include <filesystem>
#include <string>

class SplitTest : public WindowTest {
protected:
    // Makes a source of pseudo-random bytes in the folder; gives its full path.
    QString makesource(const std::string& name, std::size_t length) {
        writefile(folder / name, randombytes(length, unsigned(length)));
        return QString::fromStdString((folder / name).string());
    }

    // Types the inputs of a split in size mode.
    void settings(const QString& source, const QString& pieces, const QString& size) {
        box("openfile")->setText(source);
        box("savefile")->setText(pieces);
        box("splsize")->setText(size);
    }

    void clicksplit() { QTest::mouseClick(button("cmddoit"), Qt::LeftButton); }

    // The files in the folder, by name.
    std::vector<std::string> filenames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder;
    CurrentFolder current{folder.path()};
    toolkit::ScriptedAnswers script;
};
