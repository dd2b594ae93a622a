#pragma once
// How busy each day of a year is, as colour layers: one swatch per busy
// calendar from the source's day counts (more events, more opaque), and one
// per event of an external calendar, whose days the density does not count.
// Built on the UI thread while the year view paints, and cached per year
// until the source's revision moves.

#include <cstdint>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/palette.h"
#include "vantrel_widgets/vantrelCalendar/day_source/day_range_source.h"

namespace qim::vantrel_widgets::vantrel_calendar_year {

using calendar_time::Date;
using DaySource = day_source::DayRangeSource;

/// One colour layer of a day (linear RGB).
struct DaySwatch {
  float r = 0, g = 0, b = 0, alpha = 0;
  bool operator==(const DaySwatch&) const = default;
};

struct DateHash {
  std::size_t operator()(const Date& d) const;
};

/// Local date to its swatches, in the order they were added; busy days only.
using YearDayColours = std::unordered_map<Date, std::vector<DaySwatch>, DateHash>;

enum class EventsCounted : std::uint8_t { All, ExternalOnly };
enum class DensityUse : std::uint8_t { Off, On };

/// The swatches of `year`: the density cells of visible calendars loaded in
/// the source's zone under their current access, then one swatch per external
/// event. Without density, one swatch per event of every calendar.
YearDayColours build_year_day_colours(const DaySource& store, DensityUse density, int year,
                                      const vantrel_calendar::MonthColourSet& style);
/// One swatch of alpha `fade` per event and day, from the source's items alone.
YearDayColours store_day_colours(const DaySource& store, int year, const vantrel_calendar::MonthColourSet& style,
                                 EventsCounted counted);
YearDayColours clone_year_day_colours(const YearDayColours& map);

/// The year view's maps, kept for the source's revision they were built at
/// (never more than twelve years).
class YearColourCache {
 public:
  /// The year's map, built on a miss (with this cache's lock held).
  YearDayColours get(const DaySource& store, DensityUse density, int year,
                     const vantrel_calendar::MonthColourSet& style);
  void clear();
  std::size_t size() const;

 private:
  using Key = std::tuple<int, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  mutable std::mutex m_mutex;
  std::unordered_map<Key, YearDayColours, KeyHash> m_years;
  std::optional<std::uint64_t> m_revision;
};

}  // namespace qim::vantrel_widgets::vantrel_calendar_year
