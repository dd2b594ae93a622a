#pragma once
// Filling a dialog body from its builder: clear the host, then append rows.
// Fixed-height rows appended to the host are tracked so the dialog can size
// the body from them; flexible rows leave the size cells alone.

#include <memory>

#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_overlay::dialog {

/// Empties the content host, turns row tracking on with `row_spacing`
/// (at least 0) and resets the body heights to 0; answers the host.
WidgetId dialog_clear_content(DialogBodyContext& context, VantrelController& controller, float row_spacing);

/// Mounts `widget` as the last child of `parent`, fixed to its preferred
/// height when it has one; answers its id.
WidgetId dialog_append_content(DialogBodyContext& context, VantrelController& controller, WidgetId parent,
                               std::unique_ptr<vantrel_widgets::VantrelWidget> widget);

}  // namespace qim::vantrel_overlay::dialog
