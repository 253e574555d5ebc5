// A shown main window working in a fresh current folder, with scripted dialog answers.
#pragma once

#include "windowfixture.h"

#include "engine/utf8path.h"
#include "support/files.h"
#include "support/tempfolder.h"
#include "window/toolkitscript.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

class SplitTest : public WindowTest {
protected:
    // Makes a source of pseudo-random bytes in the folder; gives its full path.
    std::string makesource(const std::string& name, std::size_t length) {
        const std::filesystem::path path = folder.path() / path_from_utf8(name);
        writefile(path, randombytes(length, unsigned(length)));
        return utf8_from_path(path);
    }

    // Types the inputs of a split in size mode.
    void settings(const std::string& source, const std::string& pieces, const std::string& size) {
        window.openfile.settext(source);
        window.savefile.settext(pieces);
        window.splsize.settext(size);
    }

    void clicksplit() { window_input::click(window.cmddoit); }

    // The files in the folder, by name.
    std::vector<std::string> filenames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(utf8_from_path(entry.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder;
    CurrentFolder current{folder.path()};
    toolkit::ScriptedAnswers script;
};

// The same, with a folder "data" holding two sources: "my film.avi" (film, 1.1 MB) and
// "other.bin".
class SourceFolderTest : public SplitTest {
protected:
    void SetUp() override {
        SplitTest::SetUp();
        std::filesystem::create_directories(folder / "data");
        writefile(folder / "data" / "my film.avi", randombytes(1153024));
        writefile(folder / "data" / "other.bin", randombytes(100));
        film = utf8_from_path(folder / "data" / "my film.avi");
    }

    std::string film;
};
