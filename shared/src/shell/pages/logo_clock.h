#pragma once
// The sign-in page's animated logo stands still while the page is hidden and
// continues where it stopped when the page shows again.

#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_controller {
class VantrelController;
}

namespace qim_app_shared::shell::pages {

/// Pauses the logo under `page_root` while its page is not current and
/// resumes it when it is; answers whether the logo's clock changed.
bool logo_clock_sync(qim::vantrel_controller::VantrelController& c, qim::vantrel_widgets::WidgetId page_root,
                     bool page_current, qim::vantrel_widgets::Instant now);

}  // namespace qim_app_shared::shell::pages
