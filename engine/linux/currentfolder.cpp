// Linux mechanism only: the current folder.
#include "engine/currentfolder.h"

std::filesystem::path current_folder(std::error_code& error) {
    error.clear();
    return std::filesystem::current_path(error);
}
