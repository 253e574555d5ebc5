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
    std::string make_source(const std::string& name, std::size_t length) {
        const std::filesystem::path path = folder.path() / path_from_utf8(name);
        write_file(path, random_bytes(length, unsigned(length)));
        return utf8_from_path(path);
    }

    // Types the inputs of a split in size mode.
    void settings(const std::string& source, const std::string& pieces, const std::string& size) {
        window.openfile.set_text(source);
        window.savefile.set_text(pieces);
        window.splsize.set_text(size);
    }

    void click_split() { window_input::click(window.cmddoit); }

    // The files in the folder, by name.
    std::vector<std::string> file_names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(utf8_from_path(entry.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }

    temp_folder folder;
    scoped_current_folder current{folder.path()};
    toolkit::scripted_answers script;
};

// The same, with a folder "data" holding two sources: "my film.avi" (film, 1.1 MB) and
// "other.bin".
class SourceFolderTest : public SplitTest {
protected:
    void SetUp() override {
        SplitTest::SetUp();
        std::filesystem::create_directories(folder / "data");
        write_file(folder / "data" / "my film.avi", random_bytes(1153024));
        write_file(folder / "data" / "other.bin", random_bytes(100));
        film = utf8_from_path(folder / "data" / "my film.avi");
    }

    std::string film;
};
