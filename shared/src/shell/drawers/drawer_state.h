#pragma once
// The shared record of one drawer's content (the app menu or the calendar
// list): what its list was last built for, the windowing of its rows, and
// the few widgets the shell reaches into. Read and written on the UI thread
// under its lock, held only while values are copied or swapped.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_widgets/widget/widget_types.h"

namespace qim_app_shared::shell::drawers {

using qim::vantrel_widgets::LayoutContext;
using qim::vantrel_widgets::WidgetId;

/// The profile button and the header row that hosts it.
struct HeaderButton {
  WidgetId row = 0;
  WidgetId button = 0;
  bool operator==(const HeaderButton&) const = default;
};

/// Mounted rows of a windowed list: indices first..first+ids.size()-1.
struct MountedRows {
  std::uint64_t first = 0;
  std::vector<WidgetId> ids;
  std::optional<WidgetId> top_spacer, bottom_spacer;
  std::optional<LayoutContext> metrics;  // viewport when the rows were last placed
};

struct DrawerState {
  std::mutex mutex;
  /// Rows the list was built for (at least 1 once built).
  std::uint64_t item_count = 0;
  MountedRows mounted;
  /// Viewport of the last synchronisation.
  std::optional<LayoutContext> laid_out_viewport;
  std::optional<HeaderButton> header_button;
  /// A button the shell highlights while the calendar drawer shows and the account has no calendars.
  std::optional<WidgetId> highlight_button;
  /// The add button of the "Your calendars" heading, when mounted.
  std::optional<WidgetId> add_button;
};

using DrawerStateRef = std::shared_ptr<DrawerState>;

}  // namespace qim_app_shared::shell::drawers
