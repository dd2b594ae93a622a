#pragma once
// The looping star beside the day number of the celebration date: frames 8 to
// 92 of the carried animation at 0.85 of its frame rate, drawn untinted into
// the mark's square at that square's pixel size.

#include <optional>

#include "vantrel_lottie/lottie_source.h"
#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/calendar_day.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_calendar {

struct CelebrationMark {
  const qim::vantrel_lottie::LottieSource* animation = nullptr;  // none: no mark
  std::optional<Instant> start;                             // none: not started (elapsed 0)
  MaybeDay date;
};

/// Appends the mark's image at `square` (window units, relative to the list's
/// origin); nothing when the animation cannot be prepared.
void paint_celebration_mark(DisplayList& out, const CelebrationMark& mark, const Rect& square, Instant now,
                            const LayoutContext& viewport);

/// When the mark next changes frame; none without a date or a readable animation.
std::optional<Instant> celebration_deadline(const CelebrationMark& mark, Instant now);

}  // namespace qim::vantrel_widgets::vantrel_calendar
