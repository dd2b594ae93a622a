#include "shell/dialogs/calendar/external/google_connect.h"

#include "languages/ui_text.h"
#include "shell/dialogs/calendar/external/notice_dialog.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::dialogs::calendar::external {

client_task::TaskResult<GoogleConnected> google_connect_task(const google::GoogleConsentSettings& settings) {
  auto access = google::connect_google_account(settings);
  if (!access) return tl::unexpected(access.error().message);
  // The refresh token stays stored even when the listing fails.
  auto calendars = google::google_list_calendars(*access);
  if (!calendars) return tl::unexpected(calendars.error().message);
  return GoogleConnected{access->account, access->access_token, std::move(*calendars)};
}

void start_google_connect(const GoogleConnectCells& cells, const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                          qim::vantrel_overlay::runtime::OverlayId dialog) {
  qim::vantrel_overlay::runtime::overlay_close(overlay, dialog);
  auto started =
      client_task::launch_task(cells.slot, languages::ui_text(texts::program::connecting_google_calendar),
                               [settings = *cells.settings] { return google_connect_task(settings); });
  if (!started)
    open_notice_dialog(overlay, languages::ui_text(texts::calendar_import::google_calendar), started.error().message);
}

}  // namespace qim_app_shared::shell::dialogs::calendar::external
