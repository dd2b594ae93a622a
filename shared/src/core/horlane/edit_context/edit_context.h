#pragma once
// The current state of an event before it is edited or deleted: the row to
// act on and, for a repeating event, its series identity, the revisions the
// service expects back, the selected occurrence and the scope that really
// applies. Asked of the calendar service and checked strictly; a reply that
// fails a check is never partly used.

#include <optional>
#include <string>

#include "base/error.h"
#include "core/horlane/client.h"
#include "core/horlane/edit_context/edit_scope.h"
#include "core/horlane/edit_context/recurrence_set.h"
#include "core/horlane/sent_event.h"
#include "core/horlane/text.h"

namespace qim_app_shared::core::horlane::edit_context {

struct OccurrenceContext {
  std::string series_id;
  std::string series_revision;
  /// The selected occurrence's scheduled start within its series.
  std::string occurrence_start;
  /// The occurrence's revision when it is already an exception, else empty.
  std::string exception_revision;
  RecurrenceSet recurrence;
  /// Set while the series' recurrence details are stale.
  bool occurrence_flag = false;
  EditScope edit_scope = EditScope::All;

  friend bool operator==(const OccurrenceContext&, const OccurrenceContext&) = default;
};

struct EventEditContext {
  /// The event to act on (for "This and following", the series it starts).
  SentEvent event;
  std::optional<OccurrenceContext> occurrence;
};

/// p3 of the request: [id, occurrence key, "all" or "occurrence"]. The id is
/// the series of an occurrence row from the store, else `event_id`.
Texts edit_context_request(const std::string& event_id, const std::optional<Texts>& store_row,
                           EditScope scope);

/// Checks a reply and builds the context for the requested scope.
/// `occurrence_key_sent`: the request named an occurrence, so a series reply
/// without its row means the occurrence is gone (rather than "the series").
qim::Result<EventEditContext> decode_event_edit_context(const Texts& p3, const Rows& p4,
                                                        const Tables& p5, EditScope requested,
                                                        bool occurrence_key_sent);

/// The context of a plain event (neither a series nor part of one) from
/// the row the pages hold, for editing it while the services do not answer;
/// none for any other row.
std::optional<EventEditContext> plain_event_edit_context(const std::string& event_id,
                                                         const std::optional<Texts>& store_row);
/// The context of one occurrence ("This event") or of every event of a
/// series ("All events") built from the rows the pages hold, for editing it
/// while the services do not answer: `store_row` the chosen occurrence,
/// `master_row` its series with the rule (needed for "All events" only).
/// The recurrence details beyond the rule (extra and excluded dates) are
/// not held, so "This and following", which carries them over, is never
/// built this way; none either when a row is missing or does not belong to
/// the series.
std::optional<EventEditContext> held_series_edit_context(const std::optional<Texts>& store_row,
                                                         const std::optional<Texts>& master_row, EditScope scope);
/// One request and its decoding; runs on a worker thread.
qim::Result<EventEditContext> load_event_edit_context(const HorlaneClient& client,
                                                      const std::string& event_id,
                                                      const std::optional<Texts>& store_row,
                                                      EditScope scope);

/// The three above for the events as the pages hold them (from the store).
std::optional<EventEditContext> plain_event_edit_context(const std::string& event_id,
                                                         const std::optional<SentEvent>& held);
std::optional<EventEditContext> held_series_edit_context(const std::optional<SentEvent>& held,
                                                         const std::optional<SentEvent>& master, EditScope scope);
qim::Result<EventEditContext> load_event_edit_context(const HorlaneClient& client, const std::string& event_id,
                                                      const std::optional<SentEvent>& held, EditScope scope);

}  // namespace qim_app_shared::core::horlane::edit_context
