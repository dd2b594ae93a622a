/*
 * Runs the per-frame check that keeps drawer content current at little cost. It computes the model
 * for the active mode, compares it with what was last laid out, and calls the matching
 * synchronisation only if something differs. Afterwards it adjusts the add button's highlight,
 * which can change without a rebuild.
 */
#include "shell/drawers/drawer_contents_step.h"

#include "shell/drawers/drawer_row_window.h"
#include "shell/drawer_animation/drawer_animation.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"

namespace qim_app_shared::shell::drawers {
namespace {

namespace ctl = qim::vantrel_controller;

// A state without a window counts as out of date, so the first pass creates one. The lock ends
// here, before the synchronisation takes it again.
bool rows_current(DrawerState& state, std::uint64_t count) {
  std::lock_guard lock(state.mutex);
  return state.window && drawer_rows_current(*state.window, state.item_count, count);
}

}  // namespace

void drawer_contents_step(ctl::VantrelController& c, const DrawersContainer& d, DrawerContents& contents,
                          const ui_common::ShellSharedState& shell, const ContentInsets& insets, bool refresh) {
  const bool shown = shell.drawer.progress > 0.0f || shell.drawer.present;
  if (!shown && !shell.drawer.open_target) return;
  const bool animating = shell.drawer.animation.running();
  const bool settled = shell.drawer.progress <= pages::kProgressEpsilon;
  // True only while progress is still about zero, so the opening rebuild does not repeat through
  // the whole animation.
  const bool opening = animating && shell.drawer.open_target && settled;
  const bool calendars = shell.drawer_mode == ui_common::DrawerContent::Calendars;
  const bool at_rest_refresh = refresh && !animating;

  if (calendars && contents.calendar_model) {
    std::vector<CalendarDrawerRow> model = contents.calendar_model();
    // Must use the same minimum of one as `sync_calendar_drawer`; with 0 an empty model would not
    // match the stored count.
    const std::uint64_t n = std::max<std::size_t>(model.size(), 1);
    const bool current = rows_current(*d.calendar_drawer_runtime, n);
    const bool rows_changed = contents.recorded_rows != model;
    if (rows_changed) contents.recorded_rows = model;
    if (at_rest_refresh || opening || rows_changed || !current) {
      // Copied before the pass because the row builder reads the hint from the context.
      contents.calendar.no_calendars_hint = contents.no_calendars;
      sync_calendar_drawer(c, model, contents.calendar, *d.calendar_drawer_runtime, d.calendar_drawer_list, insets);
    }
  } else if (!calendars && contents.app_menu_model) {
    std::vector<AppMenuEntry> model = contents.app_menu_model();
    const bool current = rows_current(*d.app_menu_runtime, app_menu_row_count(model));
    bool viewport_changed = true;
    {
      std::lock_guard lock(d.app_menu_runtime->mutex);
      viewport_changed = d.app_menu_runtime->laid_out_viewport != c.viewport;
    }
    // Entries are not compared here, so a changed entry with an unchanged row count waits for a
    // refresh, a resize or the next opening.
    if (at_rest_refresh || !current || viewport_changed || opening) {
      const HeaderView header = contents.header_view ? contents.header_view() : HeaderView{};
      sync_app_menu_drawer(c, model, header, contents.app_menu, *d.app_menu_runtime, contents.app_menu_caches,
                           d.app_menu_list, insets);
    }
  }

  std::optional<WidgetId> highlight;
  {
    std::lock_guard lock(d.calendar_drawer_runtime->mutex);
    highlight = d.calendar_drawer_runtime->add_button;
  }
  if (highlight) {
    const bool wanted = contents.no_calendars && calendars && shown;
    auto* button = ctl::controller_widget_as<qim::vantrel_widgets::vantrel_button::VantrelButton>(c, *highlight);
    // Invalidates only on a real change, so an idle drawer does not ask for a redraw every frame.
    if (button && button->attention != wanted) {
      button->attention = wanted;
      ctl::controller_invalidate(c, *highlight);
    }
  }
}

}  // namespace qim_app_shared::shell::drawers
