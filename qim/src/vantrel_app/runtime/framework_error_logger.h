#pragma once
// The process logger: error-level records pass; each is written to the
// start-up log, and the first one that matters turns the end of the run into
// a reported failure. Records of a lower level reach it only when a switch
// raised the log level; they are written to the start-up log as they are.

#include <optional>
#include <string>
#include <string_view>

namespace qim::vantrel_app::runtime {

/// Installs the logger as the process sink and drops every record below error
/// until the log level is raised.
void install_framework_error_logger();

/// Logger body, exposed for tests: "Framework error: <target>: <message>" to
/// the start-up log, and the text kept as the run's failure when it counts.
void framework_error_log(std::string_view target, std::string_view message);

/// The UI thread calls this once the main window's first frame is on screen.
/// Errors before it and after it (a failure told in the page, a failed icon,
/// a recovered render) were recovered from and do not make a normal close a
/// failure; only a loop-ending error still does.
void framework_note_first_frame_presented();

/// An error that ends the event loop (a fatal render failure, a window that
/// cannot be created) is always the run's failure, even after the first frame.
void framework_note_loop_ending_error(std::string_view text);

/// Logs an error record and marks it as the one that ends the loop.
void log_loop_ending_error(std::string_view target, std::string_view message);

/// Program entry, after the run: takes the kept text out (leaving none).
std::optional<std::string> take_first_framework_error();

/// Tests: back to the state at process start, the process's logger included.
void reset_framework_error_state_for_tests();

}  // namespace qim::vantrel_app::runtime
