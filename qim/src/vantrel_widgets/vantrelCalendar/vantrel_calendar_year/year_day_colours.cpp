/*
 * Turns a source's events and day counts into colour layers per date, and caches the maps by year
 * and style. On a miss, YearColourCache::get calls build_year_day_colours, which uses the counts
 * when density is on and they have come, adding external events from the items. Otherwise
 * store_day_colours gives one swatch per event and day. A change of the source's revision empties
 * the cache on the next get.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_year/year_day_colours.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <string>

#include "vantrel_widgets/vantrelCalendar/time_grid/local_event_dates.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/grid_style.h"

namespace qim::vantrel_widgets::vantrel_calendar_year {

namespace {

using namespace std::chrono;
namespace grid_style = vantrel_calendar::grid_style;

bool year_exists(int y) { return y >= -32767 && y <= 32767; }

DaySwatch swatch(const std::optional<day_source::LinearRgb>& colour, const vantrel_calendar::Rgb& fallback,
                 float alpha) {
  if (colour) return DaySwatch{colour->r, colour->g, colour->b, alpha};
  return DaySwatch{fallback[0], fallback[1], fallback[2], alpha};
}

bool is_external_id(const std::optional<std::string>& id) {
  return id && id->size() > 8 && id->starts_with("external:");
}

}  // namespace

std::size_t DateHash::operator()(const Date& d) const {
  return std::hash<std::int64_t>{}(sys_days{d}.time_since_epoch().count());
}

YearDayColours store_day_colours(const DaySource& store, int year, const vantrel_calendar::MonthColourSet& style,
                                 EventsCounted counted) {
  YearDayColours out;
  if (!year_exists(year)) return out;
  const Date first = std::chrono::year{year} / January / 1d, last = std::chrono::year{year} / December / 31d;
  const auto rows = store.items(first, last);
  const auto colours = store.calendar_colours();
  for (const auto& row : rows) {
    // An item without an event id does not count as external and is skipped here.
    if (counted == EventsCounted::ExternalOnly && !is_external_id(row.event_id)) continue;
    const auto from = vantrel_calendar::event_first_local_date(row.start, row.first_date, &store);
    if (!from) continue;
    // Without a last date, the event covers just its first day.
    const Date to = vantrel_calendar::event_last_local_date(row, &store).value_or(*from);
    const auto it = colours.find(row.calendar_id);
    const DaySwatch s = swatch(it == colours.end() ? std::nullopt : std::optional{it->second},
                               grid_style::selection_colour(style), grid_style::fade(style));
    // Cuts the event to the year: one from 30 December to 2 January adds swatches on two days to
    // each year's map.
    for (sys_days d = std::max(sys_days{*from}, sys_days{first}); d <= std::min(sys_days{to}, sys_days{last});
         d += days{1}) {
      out[Date{d}].push_back(s);
    }
  }
  return out;
}

YearDayColours build_year_day_colours(const DaySource& store, DensityUse density, int year,
                                      const vantrel_calendar::MonthColourSet& style) {
  if (density == DensityUse::Off) return store_day_colours(store, year, style, EventsCounted::All);
  // Density also needs year + 1 to exist, so the last year of the date type gives an empty map.
  if (!year_exists(year) || !year_exists(year + 1)) return {};
  const auto colours = store.calendar_colours();
  const std::optional<std::vector<day_source::DayCount>> records = store.year_day_counts(year);
  // No counts from the service yet (none came, as on a start without the
  // services with the saved copy shown): the days the held rows cover.
  if (!records) return store_day_colours(store, year, style, EventsCounted::All);
  YearDayColours out;
  const float a = std::clamp(grid_style::fade(style), 0.0f, 1.0f);
  for (const auto& r : *records) {
    const auto it = colours.find(r.calendar_id);
    // Equals laying r.count swatches of alpha a over each other: with a = 0.3 and 3 events, 1 -
    // 0.7^3 = 0.657. Clamping a above keeps the result between 0 and 1.
    const float alpha = 1.0f - std::pow(1.0f - a, static_cast<float>(r.count));
    out[r.date].push_back(swatch(it == colours.end() ? std::nullopt : std::optional{it->second},
                                 grid_style::selection_colour(style), alpha));
  }
  // Added after the counts, so external swatches come last in each day's list.
  for (auto& [date, list] : store_day_colours(store, year, style, EventsCounted::ExternalOnly)) {
    auto& into = out[date];
    into.insert(into.end(), list.begin(), list.end());
  }
  return out;
}

YearDayColours clone_year_day_colours(const YearDayColours& map) { return map; }

std::size_t YearColourCache::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<int>{}(std::get<0>(k));
  for (std::uint32_t v : {std::get<1>(k), std::get<2>(k), std::get<3>(k), std::get<4>(k)}) {
    // Scaling h before mixing in v makes the order of the fields count, so swapped colour channels
    // can hash differently.
    h = h * 0x100000001b3ull ^ v;
  }
  return h;
}

YearDayColours YearColourCache::get(const DaySource& store, DensityUse density, int year,
                                    const vantrel_calendar::MonthColourSet& style) {
  // Read before the map is built: if the source moves meanwhile, the map is filed under the older
  // revision and dropped once a later call sees the new one.
  const std::uint64_t revision = store.revision();
  const auto& sel = grid_style::selection_colour(style);
  // Floats are keyed by their bits, so only exactly the same style matches. Density is not in the
  // key, so one cache must be used with one density setting.
  const Key key{year, std::bit_cast<std::uint32_t>(sel[0]), std::bit_cast<std::uint32_t>(sel[1]),
                std::bit_cast<std::uint32_t>(sel[2]), std::bit_cast<std::uint32_t>(grid_style::fade(style))};
  std::lock_guard lock(m_mutex);
  if (m_revision != revision) {
    m_years.clear();
    m_revision = revision;
  }
  if (const auto it = m_years.find(key); it != m_years.end()) return clone_year_day_colours(it->second);
  YearDayColours built = build_year_day_colours(store, density, year, style);
  // A thirteenth entry empties the cache first. The same year in another style is an entry of its
  // own.
  if (m_years.size() > 11) m_years.clear();
  m_years.emplace(key, built);
  return built;
}

void YearColourCache::clear() {
  std::lock_guard lock(m_mutex);
  m_years.clear();
}

std::size_t YearColourCache::size() const {
  std::lock_guard lock(m_mutex);
  return m_years.size();
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_year
