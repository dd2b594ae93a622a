#pragma once
// The bytes of a calendar file someone names (given to the program, dropped
// on its window, chosen in the import dialog), or why they cannot be had,
// in the user's language and with the file's name: not a regular file (a
// FIFO, a device, a folder), larger than a calendar file may be, missing,
// or unreadable. A link the user names to their own file is followed.

#include <filesystem>
#include <string>

#include "base/error.h"

namespace qim_app_shared::calendar_ics {

qim::Result<std::string> read_calendar_file_bytes(const std::filesystem::path& path);

}  // namespace qim_app_shared::calendar_ics
