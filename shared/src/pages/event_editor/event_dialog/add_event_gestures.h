#pragma once
// The gestures of the month view and the agenda that ask for a new event: a
// long-pressed range of days and a double-tapped day. The host runs this each
// frame and opens "Add Event" for what it returns.

#include <cstdint>
#include <optional>
#include <vector>

#include "pages/event_editor/event_form/event_draft.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/view_handle.h"

namespace qim_app_shared::pages::event_editor {

using qim::vantrel_widgets::vantrel_calendar::CalendarViewHandle;

/// Which page is shown, for the gestures: the agenda, the month, or another.
enum class GesturePage : std::uint8_t { Agenda, Month, Other };

struct AddEventRequest {
  LocalDateTime first;
  /// The last day of a range; none for a single tapped day.
  std::optional<LocalDateTime> last;
  friend bool operator==(const AddEventRequest&, const AddEventRequest&) = default;
};

struct GestureSettings {
  bool long_tap_create_event = true;
  bool double_tap_create_event = true;
  bool signed_in = false;
};

/// Enables or disables range selection, takes the finished gestures of both
/// views (those of a page not shown are dropped) and answers the new events
/// asked for: the range first, then the double tap.
std::vector<AddEventRequest> take_add_event_gestures(CalendarViewHandle& month, CalendarViewHandle& agenda,
                                                     GesturePage page, const GestureSettings& settings);

}  // namespace qim_app_shared::pages::event_editor
