#pragma once
// "Add other calendar": an explanation card with a closed lock, and the
// "Google Calendar" button that closes the dialog and starts connecting a
// Google account. "Cancel" starts nothing.

#include "shell/dialogs/calendar/external/google_connect.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::shell::dialogs::calendar::external {

/// The body's text width and card height for an available width `width`.
struct ConnectBodySizes {
  float text_width = 1;
  float card_height = 0;
};
/// `text_height` none: the text could not be measured.
ConnectBodySizes connect_body_sizes(float width, std::optional<float> text_height);

class ConnectGoogleBody final : public qim::vantrel_overlay::dialog::DialogBodyBuilder {
 public:
  explicit ConnectGoogleBody(GoogleConnectCells cells) : m_cells(std::move(cells)) {}
  qim::vantrel_overlay::dialog::DialogBodyHook build(qim::vantrel_overlay::dialog::OverlayHandle& handle,
                                                     qim::vantrel_overlay::dialog::VantrelController& c,
                                                     qim::vantrel_overlay::dialog::DialogBodyContext& ctx) override;

 private:
  GoogleConnectCells m_cells;
};

/// Opens the dialog over the page.
qim::vantrel_overlay::runtime::OverlayId open_add_other_calendar_dialog(
    const qim::vantrel_overlay::runtime::OverlayHandle& overlay, const GoogleConnectCells& cells);

}  // namespace qim_app_shared::shell::dialogs::calendar::external
