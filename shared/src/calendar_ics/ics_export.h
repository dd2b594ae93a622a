#pragma once
// "Export as .ics": the events one calendar of the service shows over a
// range, as the service lists them (a series as one repeating event with
// its moved and excluded occurrences; other events in their zone's wall
// clock where the row names a zone and that clock names the time once),
// written as a calendar file where the user chooses, through a temporary
// file beside it and a rename.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "calendar_ics/ics_event.h"
#include "core/horlane/client.h"
#include "core/horlane/event.h"
#include "file_dialog/save_file.h"

namespace qim_app_shared::calendar_ics {

/// The file event of one listed event, on its own; nothing for a cancelled
/// event or one without readable bounds. Its times are UTC where the zone's
/// wall clock shows either of them twice.
std::optional<IcsEvent> ics_event_of(const core::horlane::Event& event);

/// The events the service lists for `calendar_id` over [start_ms, end_ms).
qim::Result<std::vector<core::horlane::Event>> list_service_events(const core::horlane::HorlaneClient& client,
                                                                  const std::string& calendar_id,
                                                                  std::int64_t start_ms, std::int64_t end_ms);

/// The events of `calendar_id` that touch [start_ms, end_ms); the master of
/// a series that began before the range is asked of the service.
qim::Result<std::vector<IcsEvent>> list_calendar_events(const core::horlane::HorlaneClient& client,
                                                        const std::string& calendar_id, std::int64_t start_ms,
                                                        std::int64_t end_ms);

/// `text` with each character a file name cannot hold (a path separator, a
/// control character) replaced by "_".
std::string file_name_characters(const std::string& text);

/// "<calendar name>.ics", with the characters a file name cannot hold
/// replaced and a name too long for a file system cut.
std::string ics_file_name(const std::string& calendar_name);

/// Asks where to save `events`, in a dialog titled `title`, and writes them there.
file_dialog::SaveOutcome save_ics_with_dialog(file_dialog::FileDialogs& dialogs, const std::string& title,
                                              const std::string& suggested_name, const std::vector<IcsEvent>& events,
                                              std::int64_t stamp_ms);

}  // namespace qim_app_shared::calendar_ics
