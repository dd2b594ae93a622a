/*
 * Moves a store handle into a read-only source that lives as long as its last holder.
 */
#include "widget_adapters/calendar_day_source/store_day_source.h"

namespace qim_app_shared::widget_adapters {

std::shared_ptr<const day_source::DayRangeSource> day_source_of(core::calendar_store::CalendarHandle store) {
  return std::make_shared<const StoreDaySource>(std::move(store));
}

}  // namespace qim_app_shared::widget_adapters
