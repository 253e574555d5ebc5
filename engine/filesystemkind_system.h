// What the file system checks (filesystemkind.cpp) need of the system; each system's
// filesystemkind.cpp gives it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Takes a folder; gives the system's reason why it refuses new files there (no permission,
// a medium mounted read-only), or nothing when it takes them or cannot tell.
std::optional<std::string> why_system_refuses_new_files(const std::filesystem::path& folder);

// Gives the system's words for a medium that takes no writes.
std::string read_only_medium_reason();
