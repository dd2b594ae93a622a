#pragma once
// The start-up log: one line per start-up event, every fatal error and every
// error-level record of the run. It is the file the error boxes point to, so
// it must be writable even when everything else fails; every file error is
// swallowed here.

#include <filesystem>
#include <string_view>

namespace qim::vantrel_app::runtime {

/// <per-user state folder>/tavik.cal/startup.log, worked out anew on each call
/// (LOCALAPPDATA when set, else the XDG state folder); empty when no state
/// folder is known, and then nothing is logged.
std::filesystem::path startup_log_path();

/// Program entry, first thing: truncates the log and writes the
/// "tavik.cal 2.4.4 process <pid> starting" line.
void startup_log_begin();

/// Appends "<seconds since 1970> <message>\n" in one write. Never fails to the caller.
void startup_log_append(std::string_view message);

/// The modal "tavik.cal startup error" box naming the log's path.
void show_startup_error_box(std::string_view message);

/// Log line, then the box with "tavik.cal could not start.".
void report_startup_failure(std::string_view message);

}  // namespace qim::vantrel_app::runtime
