#pragma once
// The weekday header strip of the month view, built once per size and colours
// and re-placed from its retained list on later frames.

#include <cstdint>
#include <memory>
#include <mutex>

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/month_texts.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/palette.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_calendar {

struct WeekdayHeaderCache {
  std::mutex mutex;
  std::uint64_t key = 0;
  std::shared_ptr<const DisplayList> list;
  std::uint64_t identity = 0;
};

/// The header drawn around (0, 0) at `size` (width and height in units).
DisplayList build_weekday_header(const MonthTexts& texts, const MonthColourSet& colours, std::uint8_t first_weekday,
                                 const Rect& rect, const LayoutContext& viewport);

/// Appends the header at `rect`, from the cache when its key is unchanged.
void emit_weekday_header(DisplayList& out, WeekdayHeaderCache& cache, const MonthTexts& texts,
                         const MonthColourSet& colours, std::uint8_t first_weekday, const Rect& rect,
                         const LayoutContext& viewport);

}  // namespace qim::vantrel_widgets::vantrel_calendar
