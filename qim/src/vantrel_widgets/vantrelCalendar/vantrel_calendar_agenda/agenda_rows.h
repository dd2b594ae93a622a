#pragma once
// The agenda asks for the same days on every paint, hit test and scroll step.
// This cache keeps each day's rows, shared, until the source's revision moves;
// it holds at most 256 days and starts afresh beyond that.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/calendar_day.h"
#include "vantrel_widgets/vantrelCalendar/day_source/day_range_source.h"

namespace qim::vantrel_widgets::vantrel_calendar_agenda {

using vantrel_calendar::Day;
using day_source::DayItem;
using DayRows = std::shared_ptr<const std::vector<DayItem>>;

class AgendaRowsCache {
 public:
  static constexpr std::size_t kMaxDays = 256;
  /// The rows of local `day` (none without a source).
  DayRows rows(const day_source::DayRangeSource* store, Day day);
  std::size_t size() const;

 private:
  mutable std::mutex m_mutex;
  std::unordered_map<std::int64_t, DayRows> m_days;
  std::uint64_t m_revision = 0;
};

}  // namespace qim::vantrel_widgets::vantrel_calendar_agenda
