#include "external_calendars/write_checks.h"

#include <nlohmann/json.hpp>

#include "core/kdSockets/outside_json.h"
#include "external_calendars/session.h"

namespace qim_app_shared::external_calendars {

qim::Result<void> require_same_owner(const std::string& owner) {
  auto now = external_calendar_session();
  if (!now) return tl::unexpected(now.error());
  if (*now != owner) return qim::fail("Account changed before saving calendar changes");
  return {};
}

qim::Result<ExternalCalendar> writable_google_calendar(const ExternalCalendarStore& store, std::string_view id,
                                                          const std::string& read_only) {
  auto calendar = store.find_calendar(id);
  if (!calendar) return tl::unexpected(calendar.error());
  if (!*calendar) return qim::fail("External calendar is unavailable");
  if (!(*calendar)->writable) return qim::fail(read_only);
  if ((*calendar)->source == ExternalCalendarSource::Device) return qim::fail("Device calendars are unavailable");
  return std::move(**calendar);
}

EditScope edit_scope(const ExternalEvent& event) {
  const auto document = core::kd_sockets::parse_outside_json(event.source_json);
  if (!document.is_object()) return EditScope::Single;
  const auto marker = document.find("tavik_edit_scope");
  if (marker == document.end() || !marker->is_string()) return EditScope::Single;
  if (*marker == "all") return EditScope::All;
  if (*marker == "following") return EditScope::Following;
  return EditScope::Single;
}

}  // namespace qim_app_shared::external_calendars
