#pragma once
// The read-only card of one event, opened over the page: its title on a band
// in the calendar's colour, the calendar, the date line, the description,
// the location and the tags, and a "Close" button.

#include <string_view>

#include "pages/event_detail/event_detail.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::pages::event_detail {

using qim::vantrel_overlay::runtime::OverlayHandle;
using qim::vantrel_overlay::runtime::OverlayId;

/// Opens the card of `event_id`, or a dialog saying the event is gone.
OverlayId build_event_detail_view(const CalendarHandle& store, const OverlayHandle& overlays,
                                  std::string_view event_id);
/// Opens the card of an already gathered record.
OverlayId open_event_detail_dialog(const OverlayHandle& overlays, EventDetail detail);

}  // namespace qim_app_shared::pages::event_detail
