#pragma once
// Date and time fields of the event form and their pickers: the field texts,
// the value a picker opens on, the end date a start picker carries along, and
// how a picked value lands in the form so that the end never precedes the
// start.

#include <optional>
#include <string>

#include "pages/event_editor/event_form/event_draft.h"

namespace qim_app_shared::pages::event_editor {

enum class TimeRole { Start, End };

/// "%Y-%m-%d" (date only) or "%Y-%m-%d %H:%M", zero-padded.
std::string field_text(const LocalDateTime& t, bool date_only);

/// The start and end dates a start or end picker shows as the event's range.
struct LinkRange {
  LocalDateTime start;
  /// None when the end is not shown.
  std::optional<LocalDateTime> end;
};
/// The range a picker of the form opens with: the end only when the user
/// chose it, it is a real date and it is not before the start.
LinkRange picker_link(const EventDraft& d);
/// The value a picker of the form opens on; fixed times open at 00:00 (start)
/// or 23:59 (end).
LocalDateTime picker_initial(const EventDraft& d, TimeRole role, bool fixed_times);

/// "Also move end date" ticked or unticked on a start picker: the range
/// follows the picked date, keeping the end the picker opened with when it
/// is not before it.
void move_end_changed(LinkRange& range, const LocalDateTime& picked, bool ticked,
                      const std::optional<LocalDateTime>& opened_end);
/// The end date a start picker reports on Set: the picked date when the box is
/// ticked, else the range's end; an end picker reports none.
std::optional<LocalDateTime> reported_end_date(TimeRole role, bool move_end_ticked, const LocalDateTime& picked,
                                               const LinkRange& range);

/// Applies a picked start or end (and the end date a start picker reported)
/// to the form.
void apply_picked_event_time(EventDraft& d, const LocalDateTime& picked, const std::optional<LocalDateTime>& end_date,
                             TimeRole role, bool fixed_times);

}  // namespace qim_app_shared::pages::event_editor
