#pragma once
// The read-progress badge: a round badge in a corner of the view that invites
// the reader on and, once the end of the text has been reached, turns into a
// confirmation and tells its owner once.

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_editor {

class VantrelEditor;

/// Records completion when the end is reached in a view taller than 20 logical px, then draws the badge.
void paint_read_progress(VantrelEditor& editor, DisplayList& out, const Rect& local, const LayoutContext& ctx,
                         bool reached_end);

/// A tap on the badge while it still points down scrolls the text one view
/// on, as its arrow invites; true when the tap fell on it.
bool scroll_on_from_badge(VantrelEditor& editor, float x, float y, const Rect& local, const LayoutContext& ctx);

}  // namespace qim::vantrel_widgets::vantrel_editor
