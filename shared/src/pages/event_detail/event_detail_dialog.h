#pragma once
// The read-only card of one event, opened over the page: its title on a band
// in the calendar's colour, the calendar, the date line, the description,
// the location and the tags, and a "Close" button.

#include <functional>
#include <string_view>
#include <vector>

#include "pages/event_detail/event_detail.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::pages::event_detail {

using qim::vantrel_overlay::runtime::OverlayHandle;
using qim::vantrel_overlay::runtime::OverlayId;

using CardActions = std::vector<qim::vantrel_overlay::dialog::DialogButton>;
/// Whether the card (by its id) is being handed over to its editor; its
/// buttons are off meanwhile.
using CardBusy = std::function<bool(OverlayId card)>;

/// Opens the card of `event_id` with `actions` before its "Close", or a
/// dialog saying the event is gone.
OverlayId build_event_detail_view(const CalendarHandle& store, const OverlayHandle& overlays,
                                  std::string_view event_id, CardActions actions = {}, CardBusy busy = {});
/// Opens the card of an already gathered record.
OverlayId open_event_detail_dialog(const OverlayHandle& overlays, EventDetail detail, CardActions actions = {},
                                   CardBusy busy = {});

}  // namespace qim_app_shared::pages::event_detail
