#pragma once
// The range artwork a theme carries, in the month view's terms: the main
// drawing becomes the spinning handle, the particles the sprites.

#include <memory>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/range_artwork.h"

namespace qim::vantrel_widgets::vantrel_calendar {

/// None when the theme carries no range decoration. The same decoration
/// gives the same shared record on this thread.
std::shared_ptr<const RangeArtwork> range_artwork_from_theme(const vantrel_theme::Theme& theme);

}  // namespace qim::vantrel_widgets::vantrel_calendar
