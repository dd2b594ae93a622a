#include "calendar_ics/ics_zone.h"

#include <unicode/ucal.h>

#include "base/utf8.h"
#include "core/civil_time/zone_time.h"

namespace qim_app_shared::calendar_ics {
namespace {

namespace ct = core::civil_time;

NamedZone named(std::string_view name) {
  const date::time_zone* zone = ct::find_zone(name);
  if (!zone) return {};
  return NamedZone{zone, std::string(name)};
}

NamedZone from_windows_name(std::string_view tzid) {
  const std::u16string windows = qim::utf8::to_utf16(tzid);
  UChar id[128];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = ucal_getTimeZoneIDForWindowsID(reinterpret_cast<const UChar*>(windows.data()),
                                                       static_cast<int32_t>(windows.size()), nullptr, id, 128, &status);
  if (U_FAILURE(status) || length <= 0 || length >= 128) return {};
  return named(qim::utf8::from_utf16(std::u16string_view(reinterpret_cast<const char16_t*>(id),
                                                         static_cast<std::size_t>(length))));
}

}  // namespace

NamedZone database_zone_for_tzid(std::string_view tzid) {
  if (tzid.empty() || tzid.size() > 256) return {};
  if (auto zone = named(tzid); zone.zone) return zone;
  // Only suffixes of the form Area/Location: a bare last part ("Berlin")
  // names no zone of the database and could match the wrong one.
  for (std::size_t slash = tzid.find('/'); slash != std::string_view::npos; slash = tzid.find('/', slash + 1)) {
    const std::string_view rest = tzid.substr(slash + 1);
    if (rest.find('/') == std::string_view::npos) break;
    if (auto zone = named(rest); zone.zone) return zone;
  }
  return from_windows_name(tzid);
}

}  // namespace qim_app_shared::calendar_ics
