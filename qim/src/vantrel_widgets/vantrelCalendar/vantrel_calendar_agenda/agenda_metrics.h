#pragma once
// The agenda's sizes in logical pixels: event rows grow with the window, a
// day is at least 48 px, a week is its title band plus its seven days.

#include <cstddef>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/view_state.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_calendar_agenda {

/// Title band: 12 px above the band, the band 42 px.
inline constexpr float kWeekHeadPx = 54.0f;
inline constexpr float kBandTopPx = 12.0f;

/// `std::clamp` that never aborts: when the bounds cross, the smaller is the minimum.
float safe_clamp(float v, float lo, float hi);

struct AgendaMetrics {
  float row = 20.0f;           // event box height, px
  float date_column = 108.0f;  // px
  float text_factor = 1.0f;

  float day_height(std::size_t rows) const;
  /// Left and right edges (px from the widget's left edge) of the event boxes.
  float boxes_left() const { return date_column + 7.0f; }
};

/// The metrics of a widget `width_px` wide in `viewport`.
AgendaMetrics agenda_metrics(float width_px, const LayoutContext& viewport, float text_scale);

struct LabelSizes {
  float font = 14.0f, line = 18.0f;
};
LabelSizes week_title_size(const AgendaMetrics& m, const vantrel_calendar::DayLabelSizing& s);
LabelSizes day_label_size(const AgendaMetrics& m, const vantrel_calendar::DayLabelSizing& s);
/// The event text's size in a box `box_width_px` wide for `text`.
LabelSizes event_text_size(const AgendaMetrics& m, const vantrel_calendar::DayLabelSizing& s, float box_width_px,
                           float advance_at_one);

}  // namespace qim::vantrel_widgets::vantrel_calendar_agenda
