#pragma once
// The text of a list row, and fixed-height rows for a list's loading, empty
// and end states; the notifications page and the posts feed share them.

#include <cstdint>
#include <memory>
#include <string>

#include "vantrel_widgets/vantrelListView/virtual_list/virtual_list.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::notifications {

namespace vl = qim::vantrel_widgets::vantrel_list_view;

/// One text (size `size`, line height `line_height`, packed colour `colour`).
std::unique_ptr<qim::vantrel_widgets::vantrel_text::VantrelText> list_text(std::string text, float size,
                                                                          float line_height, std::uint32_t colour,
                                                                          bool bold = false);

/// A 56 px row with one line of 12/16 text ("Loading posts...").
vl::RowDescription list_status_row(std::string text);
/// The same text in a 92 px row ("No posts in this feed.").
vl::RowDescription list_message_row(std::string text);

}  // namespace qim_app_shared::pages::notifications
