// Linux mechanism only: the path of a UTF-8 text, whose bytes Linux takes as they are.
#include "engine/utf8path.h"

#include <string>

std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(std::string(text));
}
