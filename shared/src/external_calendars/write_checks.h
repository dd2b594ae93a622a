#pragma once
// The checks every Google write repeats: the user who started it is still
// the one signed in, and the calendar is a cached, writable Google one.

#include <string>
#include <string_view>

#include "base/error.h"
#include "external_calendars/external_event.h"
#include "external_calendars/store.h"

namespace qim_app_shared::external_calendars {

/// "Account changed before saving calendar changes" when another user (or
/// nobody: the session's own error) is signed in now.
qim::Result<void> require_same_owner(const std::string& owner);

/// The calendar row: "External calendar is unavailable" when not cached,
/// `read_only` when not writable, "Device calendars are unavailable" for a
/// device calendar.
qim::Result<ExternalCalendar> writable_google_calendar(const ExternalCalendarStore& store, std::string_view id,
                                                          const std::string& read_only);

/// The editor's "tavik_edit_scope" marker in the event's cached JSON.
enum class EditScope { Single, All, Following };
EditScope edit_scope(const ExternalEvent& event);

}  // namespace qim_app_shared::external_calendars
