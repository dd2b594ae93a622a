/*
 * Brings the widgets up to date from one snapshot of the shell record, so the page, hints, drawers
 * and statistics see the same state. The current page decides the bars' models, these decide
 * whether the bottom bar takes room, and the page is placed in what is left before its own step
 * runs. A change written to the record during the frame reaches the snapshot of the next one.
 */
#include "shell/pages/page_dispatcher.h"

#include "event_onboarding/no_calendars_hint.h"
#include "languages/translate.h"
#include "shell/pages/logo_clock.h"
#include "shell/pages/page_area.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_controller/geometry.h"

namespace qim_app_shared::shell::pages {

using ui_common::PageKind;
using ui_common::ShellSharedState;
using ui_common::ShellState;
using ui_common::ShellStateCell;
using ui_common::is_calendar_page;
using ui_common::kPageKindCount;

namespace vc = qim::vantrel_controller;

namespace {

/// The shell record without its command queue, taken under the lock.
ShellSharedState snapshot_of(ShellStateCell& cell) {
  // The lock is held only for this copy and released on return; DrawerAreas::sync takes it again
  // later in the frame. A field not copied here keeps its default in the snapshot, so one added
  // for the widgets has to be listed too.
  auto locked = cell.lock();
  ShellSharedState copy;
  copy.current_page = locked->current_page;
  copy.page_history = locked->page_history;
  copy.drawer = locked->drawer;
  copy.drawer_anchor = locked->drawer_anchor;
  copy.drawer_panel = locked->drawer_panel;
  copy.drawer_mode = locked->drawer_mode;
  copy.search_panel = locked->search_panel;
  copy.event_search = locked->event_search;
  copy.calendar_list_mark = locked->calendar_list_mark;
  copy.theme = locked->theme;
  copy.dark = locked->dark;
  copy.redraw = locked->redraw;
  copy.frame_stats_visible = locked->frame_stats_visible;
  copy.fps = locked->fps;
  copy.fps_average = locked->fps_average;
  copy.fps_max = locked->fps_max;
  copy.fps_min = locked->fps_min;
  copy.frame_time_ms = locked->frame_time_ms;
  return copy;
}

void sync_hints(vc::VantrelController& c, PageViews& views, const ShellSharedState& snap, const DispatchFrame& f) {
  const bool no_calendars = event_onboarding::no_calendars_hint();
  // Empty when the top bar has no such button: the bubble then has no anchor and closes, and the
  // attention step below is skipped.
  const auto calendar_list =
      app_bar::app_bar_anchor_lookup(views.top_app_bar, ui_common::HostCommandKind::OpenCalendarDrawer);
  if (views.overlay) {
    const SafeInsets in = f.metrics.insets;
    const std::array<float, 4> insets{in.left, in.right, in.top, in.bottom};
    const bool free = drawer_free(snap);
    // Called even when the bubble is not wanted, because this call is also what closes one that is
    // still open.
    hint_bubble_sync(views.no_calendars_hint, *views.overlay, calendar_list, f.bars_shown && no_calendars && free,
                     insets,
                     std::string(languages::translate(f.language, texts::calendar_form::you_have_no_calendars)));
    hint_bubble_sync(views.first_event_hint, *views.overlay,
                     app_bar::app_bar_anchor_lookup(views.bottom_app_bar, ui_common::HostCommandKind::AddEvent),
                     first_event_hint_wanted(snap.current_page, f.bars_shown, free), insets,
                     std::string(languages::translate(f.language, texts::calendar_form::you_can_now_create)));
  }
  // The calendar list button draws attention while the account has no calendars.
  if (!calendar_list) return;
  auto* button = vc::controller_widget_as<qim::vantrel_widgets::vantrel_button::VantrelButton>(c, *calendar_list);
  const bool attention = f.bars_shown && no_calendars;
  // Invalidates only when the flag flips, so a steady state costs no redraw. Hidden bars clear the
  // flag even while there are no calendars.
  if (!button || button->attention == attention) return;
  button->attention = attention;
  vc::controller_invalidate(c, *calendar_list);
}

// What the page's two bars show this frame.
struct FrameBars {
  app_bar::AppBarModel top;
  std::optional<app_bar::AppBarModel> bottom;
};

FrameBars frame_bars(PageKind page, const DispatchFrame& f) {
  FrameBars bars{app_bar::page_app_bar_model(page, f.language, f.habit_title), app_bar::page_icon_set(page, f.icons)};
  // On the calendar pages the search box stands where the top bar's title
  // would, so the bottom bar carries the mark there.
  if (f.offline) {
    app_bar::place_offline_mark(bars.top, bars.bottom, app_bar::offline_mark_text(f.language, f.offline_updated));
  }
  return bars;
}

Rect area_between(const DispatchFrame& f, const FrameBars& bars) {
  // A hidden or missing bottom bar leaves its 60 units to the page: in a window 600 high, without
  // insets or a title bar, the page runs from 60 to 540 with the bar and to 600 without.
  const bool bottom_bar = f.bars_shown && bars.bottom.has_value();
  return window_rect(f.metrics, page_area(f.metrics, {.frameless = f.frameless, .bottom_bar = bottom_bar}));
}

}  // namespace

bool page_dispatcher_sync(vc::VantrelController& c, const ShellState& shell, PageViews& views,
                          const DispatchFrame& f) {
  const ShellSharedState snap = snapshot_of(*shell);
  const PageKind page = snap.current_page;
  const FrameBars bars = frame_bars(page, f);
  const Rect area = area_between(f, bars);
  // Only the shown root is placed, so a page hidden during a resize keeps its old rectangle until
  // the frame that shows it.
  vc::controller_place_widget(c, views.page_root(page), area);

  // The shown page's arm: the calendar views, a page built by its feature, or an empty root.
  const Rect inner = fill_parent(area);
  const auto& mounted = views.pages[std::uint8_t(page)];
  if (is_calendar_page(page)) {
    calendar_page_sync(c, *views.calendar, page, mounted, views.calendar_views[std::uint8_t(page)], inner, f.refresh,
                       snap.dark);
  } else if (const auto& sync = views.page_syncs[std::uint8_t(page)]) {
    sync(c, inner);
  } else {
    qim::vantrel_templates::template_arrange(mounted, c, inner);
  }

  app_bar::AppBarFrame bar{.metrics = f.metrics,
                           .visible = f.bars_shown,
                           .menu_shown = f.menu_shown,
                           .frameless = f.frameless,
                           .calendar_page = is_calendar_page(page),
                           .animate = f.animate_drawers,
                           .language = f.language};
  app_bar::app_bar_sync(c, views.top_app_bar, shell, views.overlay, bars.top, bar);
  // The same record now serves the bottom bar with three fields changed, so this must follow the
  // top bar's sync.
  bar.visible = f.bars_shown && bars.bottom.has_value();
  bar.menu_shown = false;
  bar.calendar_page = false;
  // Synced on pages without a bottom bar too, with an empty model and visible false, so the
  // previous page's bar does not stay up.
  app_bar::app_bar_sync(c, views.bottom_app_bar, shell, views.overlay, bars.bottom.value_or(app_bar::AppBarModel{}), bar);
  window_chrome_sync(c, views.chrome, f.metrics, f.frameless);
  sync_hints(c, views, snap, f);

  for (int code = 0; code < kPageKindCount; ++code) {
    vc::controller_set_visible(c, views.pages[code].root, code == int(page));
  }
  if (views.drawers) {
    views.drawers->sync(c, snap,
                        {.metrics = f.metrics,
                         .frameless = f.frameless,
                         .refresh = f.refresh,
                         .animate = f.animate_drawers,
                         .language = f.language});
  }
  // Runs whichever page is shown, because the call made after leaving the login page is what
  // pauses the logo.
  logo_clock_sync(c, views.page_root(PageKind::Login), page == PageKind::Login, std::chrono::steady_clock::now());
  stats_panel_sync(c, views.stats_panel, snap.frame_stats_visible,
                   {snap.fps, snap.fps_average, snap.fps_max, snap.fps_min, snap.frame_time_ms}, f.metrics,
                   f.frameless);
  return snap.dark;
}

}  // namespace qim_app_shared::shell::pages
