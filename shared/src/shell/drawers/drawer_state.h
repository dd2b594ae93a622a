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

#include "vantrel_widgets/vantrelListView/viewport_window.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim_app_shared::shell::drawers {

using qim::vantrel_widgets::LayoutContext;
using qim::vantrel_widgets::WidgetId;

/// The profile button and the header row that hosts it.
struct HeaderButton {
  WidgetId row = 0;
  WidgetId button = 0;
  bool operator==(const HeaderButton&) const = default;
};

struct DrawerState {
  std::mutex mutex;
  /// Rows the list was built for (at least 1 once built).
  std::uint64_t item_count = 0;
  /// The windowing of the list's rows, shared with the list view.
  std::shared_ptr<qim::vantrel_widgets::vantrel_list_view::ViewportWindow> window;
  /// Viewport when the mounted rows were last placed.
  std::optional<LayoutContext> row_metrics;
  /// Viewport of the last synchronisation.
  std::optional<LayoutContext> laid_out_viewport;
  std::optional<HeaderButton> header_button;
  /// The add button of the "Your calendars" heading, when mounted; the shell
  /// highlights it while the calendar drawer shows and the account has no calendars.
  std::optional<WidgetId> add_button;
};

using DrawerStateRef = std::shared_ptr<DrawerState>;

}  // namespace qim_app_shared::shell::drawers
