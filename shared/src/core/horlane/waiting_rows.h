#pragma once
// How a change still waiting in the journal shows on the calendar pages
// until the services take it: a new event as the row it will become, an
// edited one as its row with the edit applied. Either row carries the
// waiting status, which the views mark as not sent yet.

#include <optional>
#include <string>

#include "core/horlane/mutation_journal.h"
#include "core/horlane/sent_event.h"

namespace qim_app_shared::core::horlane {

/// The id the row of a waiting new event goes by until the services give
/// the event its own: never one the services hand out.
std::string waiting_event_id(const HorlaneMutationRecord& record);
/// Whether `event_id` names the row of a waiting new event.
bool is_waiting_event_id(const std::string& event_id);
/// The request id of the new event whose row `event_id` names.
std::string waiting_request_id(const std::string& event_id);
/// Whether the waiting new event `event_id` of `owner` can still be edited
/// or deleted before it is sent: its create waits and no send of it began.
bool waiting_event_changeable(const std::string& owner, const std::string& event_id);

/// The event a waiting change shows as: the row of a new event, or
/// `current` (the event's row as loaded) with the edit or the reminders'
/// change applied, its version the one the services will give it. None for other changes, and for an
/// edit whose event is not loaded.
std::optional<Texts> waiting_event_row(const HorlaneMutationRecord& record, const std::optional<Texts>& current);

/// A new or edited plain event as the services answered the change; none
/// for other changes and before the answer.
std::optional<SentEvent> answered_event(const HorlaneMutationRecord& record);

/// The series a waiting change to one occurrence, to a series from an
/// occurrence on, or to every event of a series concerns; empty for other
/// changes.
std::string waiting_change_series_id(const HorlaneMutationRecord& record);

/// How `row`, a row of that series as the pages hold it, shows while the
/// change waits: the overridden occurrence, or each occurrence the edit of
/// the series reaches, with the words the change gives it and the waiting
/// status (an overridden occurrence also as the override it becomes, so
/// that a second edit of it is made against that; the series' own row, which
/// stands for the first occurrence, keeps its kind and version). None for
/// rows the change leaves: other occurrences, those overridden on their own,
/// and the series' own row unless the override is of its occurrence (an edit
/// of the series shows it through `waiting_event_row`).
std::optional<Texts> waiting_series_row(const HorlaneMutationRecord& record, const Texts& row);
/// Whether the change deletes one occurrence of a series (a cancelled override).
bool cancels_occurrence(const HorlaneMutationRecord& record);
/// Whether the change is the deletion of the occurrence `row` shows (a
/// cancelled override): the pages hide the row while it waits.
bool waiting_change_cancels(const HorlaneMutationRecord& record, const Texts& row);

/// The event the change touches as the pages know it now: the waiting new
/// event's id, or the edited or deleted event's (also when only its
/// reminders change).
std::string waiting_change_event_id(const HorlaneMutationRecord& record);

}  // namespace qim_app_shared::core::horlane
