#pragma once
// The form of an event handed over from the card: calendar choices and name,
// start and end by the event's path (plain, series frame, special day), and
// the repeat fields of its stored rule.

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/horlane/calendar.h"
#include "core/horlane/edit_context/edit_context.h"
#include "pages/event_editor/event_form/event_draft.h"

namespace qim_app_shared::pages::event_editor {

struct CalendarChoice {
  std::string id;
  std::string name;
  friend bool operator==(const CalendarChoice&, const CalendarChoice&) = default;
};

struct HandoffInput {
  core::horlane::edit_context::EventEditContext context;
  /// The store's display zone name (UTC when empty or unknown).
  std::string display_zone;
  /// Own then shared calendars of the signed-in account; empty when the
  /// lists are not cached for it.
  std::vector<core::horlane::Calendar> candidates;
  /// The store's calendar of the event, when it has one.
  std::optional<core::horlane::Calendar> store_calendar;
};

struct HandoffForm {
  EventDraft draft;
  std::vector<CalendarChoice> choices;
};

/// The form, or the "Edit Event" message that ends the hand-off instead.
qim::Result<HandoffForm> draft_from_handoff(const HandoffInput& input);

}  // namespace qim_app_shared::pages::event_editor
