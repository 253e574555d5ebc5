#include "engine/filefailure.h"

#include <system_error>

FileFailure::FileFailure(const std::filesystem::path& file, const std::string& reason)
    : std::runtime_error("'" + file.string() + "': " + reason), file_(file), reason_(reason) {}

SevereFailure::SevereFailure(const FileFailure& failure)
    : FileFailure(failure.file(), failure.reason()) {}

std::string systemreason(int errornumber) {
    return std::generic_category().message(errornumber);
}
