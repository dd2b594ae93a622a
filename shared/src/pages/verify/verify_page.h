#pragma once
// The verify page's widgets, built once, and its per-frame step that shows
// the verification state of the signed-in session.

#include "pages/sign_in_dialogs/sign_in_form.h"
#include "pages/verify/verify_cells.h"

namespace qim_app_shared::pages::verify {

using sign_in_dialogs::VantrelController;
using sign_in_dialogs::WidgetId;
using qim::vantrel_widgets::Rect;

struct VerifyViews {
  qim::vantrel_templates::MountedTemplate parts;
  WidgetId title = 0, prompt = 0, code = 0, submit = 0, resend = 0, existing = 0;
};

VerifyViews build_verify_views(VantrelController& c, const Rect& window, const VerifyCellsRef& cells);
/// While the verify page is shown.
void verify_page_sync(VantrelController& c, const VerifyViews& views, VerifyCells& cells, const Rect& page);

}  // namespace qim_app_shared::pages::verify
