// What the scratch folder's placement and recovery need of the operating system; each
// system's scratch folder file gives it.
#pragma once

#include "engine/filehandle.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Takes two paths and whether the file system has declined the no-replace rename; renames
// the first to the second unless a file of the second name exists. Where that rename is
// declined (some FUSE file systems), the flag is set and a plain rename made, then and for
// the calls given the flag after it: each decline cost one failing call a piece. Gives the
// reason when it fails.
std::optional<std::string> move_without_replacing(const std::filesystem::path& from,
                                                  const std::filesystem::path& to,
                                                  bool& no_replace_declined);

// Takes an open file and the name to give a failure; forces its bytes to the disk. Throws
// FileFailure naming that name.
void flush_file_data(const FileHandle& file, const std::filesystem::path& named);

// Takes a scratch folder; gives a claim on it, held as long as the result lives, when its run
// has ended, and nothing while a run (of any process) still holds it.
std::shared_ptr<void> claim_ended_scratch_folder(const std::filesystem::path& folder);

// Takes a path in a scratch folder and the event pump (maybe empty); creates the file on the
// file call thread while the pump runs here, and gives it open. Throws FileFailure naming
// the path.
FileHandle create_scratch_file(const std::filesystem::path& path,
                               const std::function<void()>& between);
