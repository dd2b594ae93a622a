#pragma once
// Fixed-height rows for a list's loading, empty and end states, and text
// items mounted under a row; the notifications page and the posts feed share
// them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vantrel_widgets/vantrelListView/virtual_list/virtual_list.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::notifications {

namespace vl = qim::vantrel_widgets::vantrel_list_view;
using TextItem = std::function<void(qim::vantrel_controller::VantrelController&, qim::vantrel_widgets::WidgetId)>;

/// One text (size `size`, line height `line_height`, packed colour `colour`).
std::unique_ptr<qim::vantrel_widgets::vantrel_text::VantrelText> list_text(std::string text, float size,
                                                                          float line_height, std::uint32_t colour,
                                                                          bool bold = false);

/// A 56 px row with one line of 12/16 text ("Loading posts...").
vl::RowDescription list_status_row(std::string text);
/// The same text in a 92 px row ("No posts in this feed.").
vl::RowDescription list_message_row(std::string text);

/// Mounts `text` at 13/18 under the parent it is given.
TextItem list_text_item(std::string text);
/// Mounts `text` at 12/16 under the parent it is given.
TextItem list_small_text_item(std::string text);

}  // namespace qim_app_shared::pages::notifications
