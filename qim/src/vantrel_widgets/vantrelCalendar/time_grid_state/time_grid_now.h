#pragma once
// The current-time line of a grid showing today: where it lies on the hour
// axis, how thick it is, where its "HH:MM" label and clock icon go, and which
// hour label it covers.

#include <optional>
#include <string>

#include "vantrel_icon/icon_source.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_geometry.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_state.h"

namespace qim::vantrel_widgets::vantrel_calendar {

struct NowMarker {
  float y = 0;          // centre of the line (widget-local units)
  float thickness = 0;  // window units
  float line_left = 0, line_right = 0;
  std::optional<Rect> icon;
  Rect label_rect;
  std::string label;
  LabelSize label_size;
  int hidden_hour = -1;  // the hour label the marker covers, or -1
};

/// The label rectangle of hour `h` (0..24), `height` high, centred on its line.
Rect hour_label_rect(const TimeGridGeometry& g, int hour, const LayoutContext& viewport, float height);

/// How a grid places its current-time label and hour labels.
struct NowMarkerLayout {
  float hour_label_height = 0;  // window units
  bool label_in_gutter = false; // the label is cut to the gutter, and the line there covers hour labels too
};

/// The marker when `today` is shown; `icon` is the clock icon, if the catalog has one.
std::optional<NowMarker> time_grid_now_marker(const TimeGridState& state, const Date& today, const TimeGridGeometry& g,
                                              const Rect& local, const LayoutContext& viewport,
                                              const TimeGridTextSizes& sizes, const vantrel_icon::IconSource* icon,
                                              const NowMarkerLayout& layout);

}  // namespace qim::vantrel_widgets::vantrel_calendar
