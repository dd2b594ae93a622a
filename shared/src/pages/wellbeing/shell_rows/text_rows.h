#pragma once
// The body text row the settings and list pages mount under a parent: the
// non-empty lines of a text, as the parent's last child.

#include <string>
#include <string_view>

#include "vantrel_controller/vantrel_controller.h"

namespace qim_app_shared::pages::wellbeing {

/// A body text (size 14, line height 20, the theme's text colour) of the
/// non-empty trimmed lines of `text`; an empty text mounts an empty widget.
qim::vantrel_controller::WidgetId mount_multiline_text(qim::vantrel_controller::VantrelController& c,
                                                       qim::vantrel_controller::WidgetId parent, std::string_view text);

/// What `mount_multiline_text` shows for `text`: its lines trimmed, the
/// empty ones dropped, joined by line feeds. Pages that update the text in
/// place use it so the widget reads the same as when it was mounted.
std::string multiline_text(std::string_view text);

}  // namespace qim_app_shared::pages::wellbeing
