#pragma once
// The UID the export gives each event: the calendar service's event id with
// a suffix of this program's own, so that a file exported here, imported
// again, names the events it came from.

#include <optional>
#include <string>

namespace qim_app_shared::calendar_ics {

/// The UID the export writes for the event `event_id`.
std::string export_uid(const std::string& event_id);
/// The event id an exported UID names; nothing for any other UID.
std::optional<std::string> exported_event_id(const std::string& uid);

}  // namespace qim_app_shared::calendar_ics
