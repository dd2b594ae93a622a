#pragma once
// The host's side of connecting Google calendars, run once a frame: a
// finished connect offers the account's calendars ("Choose a Google
// calendar"), or says that it has none with event access, or shows its
// failure; a failed connect or add shows under "Google Calendar".

#include "shell/dialogs/calendar/external/google_calendar_chooser.h"
#include "shell/dialogs/calendar/external/google_connect.h"

namespace qim_app_shared::shell::dialogs::calendar::external {

/// The candidates offered for a connected account's calendars.
std::vector<GoogleCalendarCandidate> google_calendar_candidates(const GoogleConnected& connected);

/// True when an outcome was taken (the views should redraw).
bool google_connect_step(const GoogleConnectCells& connect, const GoogleAddCells& add,
                         const qim::vantrel_overlay::runtime::OverlayHandle& overlay);

}  // namespace qim_app_shared::shell::dialogs::calendar::external
