#pragma once
// What a list draws of its scroll feedback: the pull-to-refresh indicator in
// the band opened at the top (spokes growing with the pull, a spinner while
// refreshing), and a small pill that rises from the bottom edge while the
// content is stretched past its end.

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/vantrelListView/refresh_feedback/refresh_feedback.h"
#include "vantrel_widgets/painting/decoration.h"

namespace qim::vantrel_widgets::vantrel_list_view {

/// Spokes of the pull indicator: ceil(24 x progress / threshold), 1 to 24.
int refresh_spoke_count(float progress, float threshold);

/// Draws the indicator centred in the opened band at the top of `content`; nothing without progress.
void paint_refresh_indicator(DisplayList& out, const RefreshFeedback& refresh, const Rect& content,
                             const LayoutContext& ctx, const Rgba& colour, double elapsed_seconds);
/// Draws the overscroll pill when `stretch` (logical px, past the end) is above 1.
void paint_overscroll_pill(DisplayList& out, float stretch, const Rect& content, const LayoutContext& ctx,
                           const Rgba& colour);

}  // namespace qim::vantrel_widgets::vantrel_list_view
