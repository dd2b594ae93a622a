#pragma once
// The two text rows the settings and list pages mount under a parent: a
// small secondary line, and a body text made of the non-empty lines of a
// text. Each is the last child of its parent.

#include <string>
#include <string_view>

#include "vantrel_controller/vantrel_controller.h"

namespace qim_app_shared::pages::wellbeing {

/// A one-line secondary text (size 12, line height 14.4) under `parent`.
qim::vantrel_controller::WidgetId mount_text_row(qim::vantrel_controller::VantrelController& c,
                                                 qim::vantrel_controller::WidgetId parent, std::string_view text);

/// A body text (size 14, line height 20, the theme's text colour) of the
/// non-empty trimmed lines of `text`; an empty text mounts an empty widget.
qim::vantrel_controller::WidgetId mount_multiline_text(qim::vantrel_controller::VantrelController& c,
                                                       qim::vantrel_controller::WidgetId parent, std::string_view text);

/// What `mount_multiline_text` shows for `text`: its lines trimmed, the
/// empty ones dropped, joined by line feeds. Pages that update the text in
/// place use it so the widget reads the same as when it was mounted.
std::string multiline_text(std::string_view text);

}  // namespace qim_app_shared::pages::wellbeing
