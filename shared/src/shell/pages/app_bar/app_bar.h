#pragma once
// One app bar: a themed bar 60 units high across the window with the menu
// button and the left actions, the title (or, on the calendar pages, the
// search box) and the right actions. Built once; every frame `app_bar_sync`
// places it and reconciles its action widgets with the frame's model, so an
// unchanged action keeps its widget and nothing is invalidated while
// nothing changed.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "languages/language.h"
#include "shell/pages/app_bar/app_bar_model.h"
#include "shell/pages/shell_geometry.h"
#include "ui_common/shell_shared_state.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_widgets/vantrelButtonInput/vantrel_button_input.h"

namespace qim::vantrel_controller {
class VantrelController;
}

namespace qim_app_shared::shell::app_bar {

using qim::vantrel_widgets::WidgetId;
using Overlay = std::optional<qim::vantrel_overlay::runtime::OverlayHandle>;

enum class BarSlot : std::uint8_t { Top = 0, Bottom = 1 };

struct MountedAppBarAction {
  AppBarAction action;
  WidgetId widget = 0;
};

/// What the bar last applied, shared with nothing but the bar itself.
struct AppBarState {
  std::mutex lock;
  std::vector<MountedAppBarAction> left, right;
  std::optional<AppBarModel> last_model;
  /// The actions' widgets by the kind of their effect, for the hints that point at them.
  std::vector<std::pair<ui_common::HostCommandKind, WidgetId>> anchors;
};

struct AppBarWidgets {
  qim::vantrel_widgets::vantrel_button_input::ButtonInputHandle search;
  /// Told when the search box opens (true) or closes (false).
  std::shared_ptr<std::function<void(bool)>> search_callback = std::make_shared<std::function<void(bool)>>();
  /// Told of every edit of the search text.
  std::shared_ptr<std::function<void(const std::string&)>> search_text =
      std::make_shared<std::function<void(const std::string&)>>();
  std::shared_ptr<AppBarState> state = std::make_shared<AppBarState>();
  WidgetId root = 0, content_row = 0, leading_row = 0, middle_row = 0, title = 0, trailing_row = 0;
  WidgetId menu_button = 0;
  BarSlot slot = BarSlot::Top;
};

/// The frame's switches for one bar.
struct AppBarFrame {
  pages::FrameMetrics metrics;
  bool visible = true;
  bool menu_shown = false;
  bool frameless = false;
  bool calendar_page = false;
  bool animate = true;
  languages::Language language = languages::Language::en;  // of the view chooser's options
};

/// Builds a bar as a root widget; the menu button opens the app menu drawer.
AppBarWidgets app_bar_build(qim::vantrel_controller::VantrelController& controller, const ui_common::ShellState& shell,
                            const Overlay& overlay, const std::string& title, BarSlot slot, bool frameless);

/// The bar's rectangle, logical units.
pages::Edges app_bar_edges(const pages::FrameMetrics& metrics, BarSlot slot, bool frameless);

/// One frame of the bar.
void app_bar_sync(qim::vantrel_controller::VantrelController& controller, AppBarWidgets& bar,
                  const ui_common::ShellState& shell, const Overlay& overlay, const AppBarModel& model,
                  const AppBarFrame& frame);

/// The first action whose effect is of `kind`; none when the bar shows no such action.
std::optional<WidgetId> app_bar_anchor_lookup(const AppBarWidgets& bar, ui_common::HostCommandKind kind);

/// The page kind of the view chooser's option; none for an index out of range.
std::optional<ui_common::PageKind> view_picker_page(std::int64_t index);
/// The name the view chooser gives that option; none for an index out of range.
std::optional<languages::TextId> view_picker_label(std::int64_t index);

}  // namespace qim_app_shared::shell::app_bar
