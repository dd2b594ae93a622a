#pragma once
// The drawer and the event search panel: root widgets above the pages, each
// with a dimming backdrop, built once with the page views and placed from
// the shell state on every synchronisation. Placing decides nothing: opening
// and closing are the host's commands and the search step's; taps here only
// queue those.
//
// Mounting: `build_drawers` once after the pages' roots; then
// `drawers_container_sync` from the dispatcher (after the window chrome) and
// from the host's widget sync whenever a panel moved.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "languages/language.h"
#include "shell/drawers/drawer_layout.h"
#include "shell/drawers/drawer_state.h"
#include "ui_common/event_search_state.h"
#include "ui_common/shell_shared_state.h"

namespace qim::vantrel_controller {
class VantrelController;
}

namespace qim_app_shared::shell::drawers {

/// Root layers: the drawer and its scrim above the search panel and its backdrop.
inline constexpr std::int32_t kSearchBackdropLayer = 18;
inline constexpr std::int32_t kSearchPanelLayer = 19;
inline constexpr std::int32_t kScrimLayer = 39;
inline constexpr std::int32_t kDrawerLayer = 40;

struct DrawersContainer {
  DrawerStateRef app_menu_runtime;
  DrawerStateRef calendar_drawer_runtime;
  WidgetId scrim = 0;
  WidgetId drawer = 0;
  WidgetId search_backdrop = 0;
  WidgetId search_panel = 0;
  WidgetId app_menu_list = 0;
  WidgetId feedback_button = 0;
  WidgetId calendar_drawer_list = 0;
  /// Mounted by the results list's owner; none until then.
  std::optional<WidgetId> search_results_list;
  WidgetId search_empty_label = 0;
};

/// Mounts the results list under the search panel; its row tap must call
/// the given action with the tapped row's event id. Returns its id.
using ResultsListMount = std::function<std::optional<WidgetId>(
    qim::vantrel_controller::VantrelController&, WidgetId panel, std::function<void(const std::string&)> on_tap)>;

struct DrawersBuild {
  ui_common::ShellState shell;
  LayoutContext viewport;
  ContentInsets insets;
  languages::Language language = languages::Language::en;
  /// Opens the feedback dialog (after the drawer was asked to close).
  std::function<void()> open_feedback;
  ResultsListMount mount_results_list;
};

/// Builds the drawers' widgets, hidden but the drawer's own surface.
DrawersContainer build_drawers(qim::vantrel_controller::VantrelController& c, const DrawersBuild& in);

struct DrawersFrame {
  /// The frame's copy of the shell state.
  const ui_common::ShellSharedState& shell;
  const ui_common::EventSearch& search;
  LayoutContext viewport;
  ContentInsets insets;
  bool frameless = false;
  /// Someone is signed in: the Feedback entry is offered.
  bool signed_in = false;
  languages::Language language = languages::Language::en;
  /// Entries the results list holds now.
  std::size_t result_entries = 0;
};

/// Places, shows and fades the drawer, the search panel and their backdrops.
void drawers_container_sync(qim::vantrel_controller::VantrelController& c, const DrawersContainer& d,
                            const DrawersFrame& in);

/// The text under an empty result: the failed search's error, else "No results".
std::string search_empty_text(const ui_common::EventSearch& search, languages::Language language);

}  // namespace qim_app_shared::shell::drawers
