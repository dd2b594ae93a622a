#pragma once
// Writing texts into widgets only when they change, and filling "{}"
// placeholders in order. A page that writes every frame would keep the
// window drawing; these let an unchanged page stay idle.

#include <string>
#include <string_view>
#include <vector>

#include "languages/placeholders.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim_app_shared::pages::contacts {

/// Replaces `target` by `text` unless they are equal byte for byte; true when it changed.
bool assign_text_if_changed(std::string& target, std::string_view text);

using languages::fill_placeholders;

/// Replaces the text of a mounted text widget and invalidates it; anything else is skipped.
void text_widget_set_text(qim::vantrel_controller::VantrelController& c, qim::vantrel_controller::WidgetId id,
                          std::string_view text);
/// The same, but only when the text differs; true when it was written.
bool text_widget_update(qim::vantrel_controller::VantrelController& c, qim::vantrel_controller::WidgetId id,
                        std::string_view text);

}  // namespace qim_app_shared::pages::contacts
