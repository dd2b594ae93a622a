#include "external_calendars/export_choices.h"

#include <algorithm>
#include <cstdio>

#include "base/unicode_space.h"
#include "core/horlane/calendar.h"
#include "external_calendars/local_id.h"
#include "vantrel_colour/hex_colour.h"

namespace qim_app_shared::external_calendars {
namespace {

// A parsed colour survives the trip to linear light and back unchanged, so
// its text is its own bytes; the default is linear (0.1, 0.3, 0.7) encoded.
constexpr const char* kDefaultExportColour = "#5995da";

std::string colour_text(const std::string& text) {
  const auto rgb = qim::vantrel_colour::parse_hex_colour(text);
  if (!rgb) return kDefaultExportColour;
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", (*rgb)[0], (*rgb)[1], (*rgb)[2]);
  return buffer;
}

}  // namespace

qim::Result<std::vector<ExportCalendarChoice>> export_calendar_choices(
    ExternalStoreSlot& slot, const qim_app_shared::core::calendar_store::CalendarHandle& calendars) {
  auto store = ExternalCalendarStore::open(slot);
  if (!store) return tl::unexpected(store.error());
  std::vector<ExportCalendarChoice> choices;
  for (const core::horlane::Calendar& calendar : calendars.calendars()) {
    // The store's rows include the connected calendars' snapshot; those come from the cache below.
    if (qim::trim_unicode_space(calendar.id).empty() || is_external_id(calendar.id) ||
        !calendars.is_calendar_visible(calendar.id)) {
      continue;
    }
    choices.push_back({calendar.id, calendar.name, colour_text(calendar.colour)});
  }
  auto external = store->list_calendars();
  if (!external) return tl::unexpected(external.error());
  for (const auto& row : *external) {
    if (calendars.is_calendar_visible(row.id)) choices.push_back({row.id, row.name, row.color_hex});
  }
  std::stable_sort(choices.begin(), choices.end(), [](const auto& a, const auto& b) {
    return a.name != b.name ? a.name < b.name : a.id < b.id;
  });
  return choices;
}

}  // namespace qim_app_shared::external_calendars
