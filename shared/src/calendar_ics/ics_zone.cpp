#include "calendar_ics/ics_zone.h"

#include <unicode/ucal.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include <date/tz.h>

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

// A zone's own name, not one of the older names that point to it
// ("Canada/Eastern", "US/Pacific") nor a copy in another tree ("posix/...").
bool canonical_zone(const std::string& name) {
  const std::u16string zone = qim::utf8::to_utf16(name);
  UChar id[128];
  UBool system = false;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = ucal_getCanonicalTimeZoneID(reinterpret_cast<const UChar*>(zone.data()),
                                                     static_cast<int32_t>(zone.size()), id, 128, &system, &status);
  if (U_FAILURE(status) || !system || length <= 0 || length >= 128) return false;
  return zone == std::u16string_view(reinterpret_cast<const char16_t*>(id), static_cast<std::size_t>(length));
}

// The Windows zone a zone belongs to, and whether it is the zone ICU gives
// that Windows zone by default ("W. Europe Standard Time" is Europe/Berlin).
struct WindowsZone {
  std::u16string id;
  bool main = false;
};

WindowsZone windows_zone_of(const std::string& name) {
  const std::u16string zone = qim::utf8::to_utf16(name);
  UChar windows[128];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = ucal_getWindowsTimeZoneID(reinterpret_cast<const UChar*>(zone.data()),
                                                   static_cast<int32_t>(zone.size()), windows, 128, &status);
  if (U_FAILURE(status) || length <= 0 || length >= 128) return {};
  WindowsZone out{std::u16string(reinterpret_cast<const char16_t*>(windows), static_cast<std::size_t>(length))};
  UChar id[128];
  const int32_t id_length = ucal_getTimeZoneIDForWindowsID(windows, length, nullptr, id, 128, &status);
  out.main = U_SUCCESS(status) && id_length > 0 && id_length < 128 &&
             zone == std::u16string_view(reinterpret_cast<const char16_t*>(id), static_cast<std::size_t>(id_length));
  return out;
}

// Where the TZID names the zone's city ("Amsterdam" in "(UTC+01:00)
// Amsterdam, Berlin"), npos when it does not. The Etc/ zones and those
// without an area name no city ("UTC" is in every such TZID).
std::size_t city_position(std::string_view tzid, const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos || name.rfind("Etc/", 0) == 0) return std::string_view::npos;
  std::string city = name.substr(slash + 1);
  std::replace(city.begin(), city.end(), '_', ' ');
  return tzid.find(city);
}

}  // namespace

NamedZone database_zone_with_offsets(std::string_view tzid, const UtcOffsetAt& offset_at, int first_year,
                                     int last_year) {
  using namespace std::chrono;
  if (last_year < first_year) return {};
  // Noon of every day: no zone changes its clock twice within a day, so equal
  // noons mean equal changes to the day; the hour of each is checked below.
  const sys_days first = date::sys_days{date::year{first_year} / 1 / 1};
  const sys_days end = date::sys_days{date::year{last_year + 1} / 1 / 1};
  std::vector<sys_seconds> noons;
  std::vector<std::int32_t> file;
  for (sys_days d = first; d < end; d += days{1}) {
    noons.push_back(d + hours{12});
    file.push_back(offset_at(noons.back()));
  }
  auto offset = [](const date::time_zone& zone, sys_seconds at) {
    return static_cast<std::int32_t>(zone.get_info(at).offset.count());
  };
  auto same_clock = [&](const date::time_zone& zone) {
    // A quarter's samples first: most zones differ there already.
    for (std::size_t i = 0; i < noons.size(); i += 91) {
      if (offset(zone, noons[i]) != file[i]) return false;
    }
    for (std::size_t i = 0; i < noons.size(); ++i) {
      if (offset(zone, noons[i]) != file[i]) return false;
      if (i == 0 || file[i] == file[i - 1]) continue;
      const sys_seconds change = zone.get_info(noons[i]).begin;
      if (offset_at(change) != file[i] || offset_at(change - seconds{1}) != file[i - 1]) return false;
    }
    return true;
  };
  struct Candidate {
    const date::time_zone* zone;
    std::string name;
    WindowsZone windows;
  };
  std::vector<Candidate> found;
  std::map<std::u16string, int> members;  // of each Windows zone, among the zones found
  for (const date::time_zone& zone : date::get_tzdb().zones) {
    std::string name(zone.name());
    if (!canonical_zone(name) || !same_clock(zone)) continue;
    WindowsZone windows = windows_zone_of(name);
    if (!windows.id.empty()) ++members[windows.id];
    found.push_back(Candidate{&zone, std::move(name), std::move(windows)});
  }
  // Of zones keeping the same clock, the one the TZID names, else the main
  // zone of the Windows zone most of them belong to: the one most people mean.
  auto rank = [&](const Candidate& c) {
    const int group = c.windows.id.empty() ? 0 : members[c.windows.id];
    return std::tuple(city_position(tzid, c.name), -group, !c.windows.main);
  };
  const Candidate* best = nullptr;
  for (const auto& c : found) {
    if (!best || rank(c) < rank(*best)) best = &c;
  }
  if (!best) return {};
  return NamedZone{best->zone, best->name};
}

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
