/*
 * Edits event rows by column position: one function updates a held row after a reminder save, the
 * other builds a short cancellation row.
 */
#include "core/horlane/event_row_edits.h"

#include "core/horlane/event_version.h"
#include "core/horlane/row_columns/row_columns.h"

namespace qim_app_shared::core::horlane {

void mark_event_reminders_saved(EventRow& row) {
  if (row.size() > event_column::version) row[event_column::version] = next_event_version_text(row[event_column::version]);
  if (row.size() > event_column::reminders_flag) row[event_column::reminders_flag] = "0";
}

EventRow cancelled_event_row(std::string id) {
  // The last index is the status column, so the status write below stays in bounds.
  EventRow row(event_column::status + 1);
  row[event_column::id] = std::move(id);
  row[event_column::status] = "cancelled";
  return row;
}

}  // namespace qim_app_shared::core::horlane
