/*
 * Joins path and reason into the what() text and keeps both, so that a severe_failure can be
 * rebuilt from a file_failure without quoting the path twice.
 */
#include "engine/filefailure.h"

#include <system_error>

file_failure::file_failure(const std::filesystem::path& file, const std::string& reason)
    : std::runtime_error("'" + file.string() + "': " + reason), file_(file), reason_(reason) {}

severe_failure::severe_failure(const file_failure& failure)
    : file_failure(failure.file(), failure.reason()) {}

std::string system_reason(int error_number) {
    return std::generic_category().message(error_number);
}
