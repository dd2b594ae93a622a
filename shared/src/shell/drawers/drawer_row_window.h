#pragma once
// The windowing both drawer lists share: only the rows in or near the
// visible part of the list are mounted, two spacers stand for the rows above
// and below so the scroll extent stays right, rows that stay in range keep
// their widgets, and rows are re-placed only when the window changed size.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "vantrel_widgets/vantrelListView/viewport_window.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_controller {
class VantrelController;
}

namespace qim_app_shared::shell::drawers {

using qim::vantrel_widgets::LayoutContext;
using qim::vantrel_widgets::WidgetId;
using DrawerWindow = qim::vantrel_widgets::vantrel_list_view::ViewportWindow;

/// A row's size in logical pixels.
struct DrawerRowSize {
  float width = 0;
  float height = 0;
};
using DrawerRowSizer = std::function<DrawerRowSize(std::uint64_t index)>;
/// The widget a newly mounted row starts with.
using DrawerRowFactory = std::function<std::unique_ptr<qim::vantrel_widgets::VantrelWidget>(std::uint64_t index)>;

/// The list orders its children by layer: the leading spacer, the rows by
/// index, then the trailing spacer. Row owners that set a row's layout
/// properties keep this layer.
std::int32_t drawer_row_z(std::uint64_t index);

/// A window for `count` rows: at most 18 mounted before the list's first
/// layout, one row of overscan.
std::shared_ptr<DrawerWindow> new_drawer_window(std::uint64_t count);

/// Sum of the heights of rows [start, end) and the gaps between them.
float drawer_rows_extent(std::uint64_t start, std::uint64_t end, float gap, const DrawerRowSizer& size);

/// The window pass: mounts, keeps and removes rows under `container`, sizes
/// the spacers and records the viewport in `metrics`. Returns the mounted
/// rows as (index, id), in order.
std::vector<std::pair<std::uint64_t, WidgetId>> window_drawer_rows(qim::vantrel_controller::VantrelController& c,
                                                                   DrawerWindow& window, WidgetId container,
                                                                   const DrawerRowSizer& size,
                                                                   const DrawerRowFactory& make, float gap,
                                                                   std::optional<LayoutContext>& metrics);

/// True when the rows were built for `count` and a window pass would keep
/// the mounted rows as they are (the visible range with its overscan lies
/// inside them); with no rows, when nothing is mounted.
bool drawer_rows_current(DrawerWindow& window, std::uint64_t built_for, std::uint64_t count);

}  // namespace qim_app_shared::shell::drawers
