/*
 * Gives bounds-checked reads of column texts and brings event rows to their fixed width.
 */
#include "core/calendar_store/calendar_rows.h"

namespace qim_app_shared::core::calendar_store {

const std::string& EventRow::column(std::size_t i) const {
  // Static, because the returned reference must outlive the call.
  static const std::string empty;
  return i < columns.size() ? columns[i] : empty;
}

void fit_event_columns(std::vector<std::string>& columns) { columns.resize(kEventColumns); }

EventRow make_event_row(std::vector<std::string> columns, ZoneRef zone) {
  fit_event_columns(columns);
  // The days stay unknown here, even with a zone given; placing the row fills them.
  return EventRow{std::move(columns), zone};
}

const std::string& calendar_column_text(const CalendarRow& row, std::size_t i) {
  static const std::string empty;
  return i < row.size() ? row[i] : empty;
}

}  // namespace qim_app_shared::core::calendar_store
