/*
 * Turns finished connect and add tasks into what the user sees next. Each frame it polls both
 * slots: a connect leads to the chooser, a notice or silence, and an add shows something only when
 * it failed. An add started from the chooser reports through the second slot in a later frame.
 */
#include "shell/dialogs/calendar/external/google_connect_step.h"

#include "external_calendars/google/google_consent.h"
#include "languages/ui_text.h"
#include "shell/dialogs/calendar/external/notice_dialog.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::dialogs::calendar::external {

std::vector<GoogleCalendarCandidate> google_calendar_candidates(const GoogleConnected& connected) {
  std::vector<GoogleCalendarCandidate> out;
  for (const auto& calendar : connected.calendars) {
    // Positional: the time zone lands in `extra`.
    out.push_back({calendar.id, calendar.name, calendar.color_hex, calendar.time_zone, calendar.writable});
  }
  return out;
}

bool google_connect_step(const GoogleConnectCells& connect, const GoogleAddCells& add,
                         const qim::vantrel_overlay::runtime::OverlayHandle& overlay) {
  bool taken = false;
  if (auto result = connect.slot->take_result()) {
    taken = true;
    // Runs for successes and failures alike, since either way the waiting dialog must go. The
    // cancelled flag only silences a failure; a connect that succeeded still goes on to the
    // chooser.
    const bool cancelled = finish_google_connect_wait(*connect.wait, overlay);
    if (!*result && cancelled) {
      // The user's own Cancel: nothing to tell.
    } else if (!*result) {
      // A connection that failed changed no calendar: it is told under the
      // service's name, a browser that did not open in the user's language.
      const std::string& error = result->error();
      open_notice_dialog(
          overlay, languages::ui_text(texts::calendar_import::google_calendar),
          error == google::kBrowserOpenFailed ? languages::ui_text(texts::program::could_not_open_a) : error);
    } else if ((*result)->calendars.empty()) {
      open_notice_dialog(overlay, languages::ui_text(texts::calendar_import::google_calendar),
                         languages::ui_text(texts::additional::this_google_account_has));
    } else {
      open_google_calendar_chooser(overlay, add, google_calendar_candidates(**result), (*result)->account,
                                   (*result)->access_token);
    }
  }
  // Independent of the connect above, so one frame may take both outcomes. A successful add shows
  // nothing but still returns true, so the views redraw with the new calendar.
  if (auto result = add.slot->take_result()) {
    taken = true;
    if (!*result)
      open_notice_dialog(overlay, languages::ui_text(texts::calendar_import::google_calendar), result->error());
  }
  return taken;
}

}  // namespace qim_app_shared::shell::dialogs::calendar::external
