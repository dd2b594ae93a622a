#pragma once
// The widgets of every page and of the shell around them, built once per
// window before the first frame and kept by the host: one root per page
// kind (a page built by its feature mounts into its root), the calendar
// views, the window chrome, the two app bars and the drawer areas.

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "languages/language.h"
#include "shell/pages/app_bar/app_bar.h"
#include "shell/pages/calendar_pages.h"
#include "shell/pages/drawer_areas.h"
#include "shell/pages/example_dialog_texts.h"
#include "shell/pages/shell_hints.h"
#include "shell/pages/stats_panel.h"
#include "shell/pages/window_chrome.h"

namespace qim::vantrel_controller {
class VantrelController;
}

namespace qim_app_shared::shell::pages {

/// A page's per-frame step, run while the page is shown with the page's rect inside its root.
using PageSync = std::function<void(qim::vantrel_controller::VantrelController&, const Rect& page)>;

/// A page its feature builds: its mounted template, whose root becomes the
/// page root, and its per-frame step.
struct MountedPage {
  qim::vantrel_templates::MountedTemplate parts;
  PageSync sync;
};
/// Builds one page in the page area; the host fills these, so the shell
/// needs no page's module.
using PageMount = std::function<MountedPage(qim::vantrel_controller::VantrelController&, const Rect& area)>;

struct PageViews {
  /// Every page's mounted template, by page kind code; its root is the page root.
  std::array<qim::vantrel_templates::MountedTemplate, ui_common::kPageKindCount> pages;
  /// The per-frame steps of the pages built by their features, by page kind code.
  std::array<PageSync, ui_common::kPageKindCount> page_syncs;
  CalendarViews calendar_views;
  WindowChromeViews chrome;
  app_bar::AppBarWidgets top_app_bar, bottom_app_bar;
  std::unique_ptr<DrawerAreas> drawers;
  app_bar::Overlay overlay;
  HintState no_calendars_hint, first_event_hint;
  StatsPanel stats_panel;  // the render statistics, shown on request
  ExampleDialogTexts example_dialog_texts;  // in the language the views were built in
  std::shared_ptr<CalendarPageContexts> calendar;
  bool frameless = false;

  WidgetId page_root(ui_common::PageKind page) const { return pages[std::uint8_t(page)].root; }
};

/// What building the views takes besides the controller.
struct PageViewsInputs {
  ui_common::ShellState shell;
  std::shared_ptr<CalendarPageContexts> calendar;
  app_bar::Overlay overlay;
  bool frameless = false;
  languages::Language language = languages::Language::en;
  /// The pages built by their features, by page kind code; a page without
  /// one keeps an empty root.
  std::array<PageMount, ui_common::kPageKindCount> mounts;
  /// Fills the drawer's calendar rows and their actions, when given.
  std::function<void(drawers::DrawerContents&)> fill_drawer_contents;
  /// Opens the feedback dialog from the drawer's Feedback entry.
  std::function<void()> open_feedback;
};

std::unique_ptr<PageViews> build_page_views(qim::vantrel_controller::VantrelController& controller,
                                            const PageViewsInputs& inputs);

/// The page area before the first frame: the window less the title bar of a
/// frameless window and the top app bar.
Edges initial_page_area(const FrameMetrics& metrics, bool frameless);

}  // namespace qim_app_shared::shell::pages
