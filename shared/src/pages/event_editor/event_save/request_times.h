#pragma once
// The texts and instants an event request carries, made from the form's
// local wall-clock fields: the span check, a start or end as local time in a
// zone, a special day's dates, the title with its default, and the series'
// explicit dates moved with a split occurrence.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "pages/event_editor/event_form/event_draft.h"

namespace qim_app_shared::pages::event_editor {

/// Most explicit dates a split may carry.
inline constexpr std::size_t kMaxExplicitDates = 10'000;

/// Start and end instants (ms since the epoch) of the form's fields read in
/// `form_time_zone`; an all-day end counts one minute later. The end must be
/// after the start.
qim::Result<std::pair<std::int64_t, std::int64_t>> resolve_event_span(const EventDraft& draft);
/// The title without surrounding white space, or "New event".
std::string event_title_or_default(std::string_view title);
/// "%Y-%m-%dT%H:%M:%S" of `fields` read in `source` and shown in `target`
/// (an all-day start is its day at 00:00, an all-day end the next day's).
qim::Result<std::string> local_time_text_in_zone(const LocalDateTime& fields, ZoneId source, ZoneId target,
                                                 bool all_day, bool is_end);
/// "%Y-%m-%d" of the fields' date.
qim::Result<std::string> special_day_date_text(const LocalDateTime& fields);
/// The following day at 00:00; none when the fields are not a date.
std::optional<LocalDateTime> next_day_start(const LocalDateTime& fields);
/// A listed recurrence date or date-time (date only: read up to its "T").
qim::Result<LocalDateTime> parse_recurrence_date(bool date_only, std::string_view text);
/// The JSON list of a series' explicit dates for the part that a split
/// starts at `selected_start`, moved by the distance to `new_start`; earlier
/// dates are dropped. An empty text when the split stops the series.
qim::Result<std::string> shift_explicit_recurrence_dates(const EventDraft& draft, std::string_view selected_start,
                                                         std::string_view new_start,
                                                         const std::optional<std::string>& list);

}  // namespace qim_app_shared::pages::event_editor
