/*
 * Builds the five calendar pages and keeps their views in step with the shared contexts.
 * build_calendar_pages mounts a template and a view for each kind; later, callers leave requests
 * in CalendarPageContexts, as flags in a page's cells and dates in the month and year handles, and
 * calendar_page_sync takes them on a refreshing pass. The other functions find a mounted view by
 * its kind code to read the day or month it shows, or to change the month view in place. That code
 * indexes the arrays of templates, views and cells alike, so all must keep one order.
 */
#include "shell/pages/calendar_pages.h"

#include <limits>

#include "shell/pages/calendar_view_mounts.h"
#include "shell/pages/month_day_name.h"
#include "shell/pages/shell_geometry.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_lottie/lottie_source.h"
#include "vantrel_widgets/vantrelCalendar/nav_buttons/nav_buttons.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/mod.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_agenda/vantrel_calendar_agenda.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_day/vantrel_calendar_day.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_week/vantrel_calendar_week.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_year/vantrel_calendar_year.h"
#include "widget_adapters/calendar_day_source/store_day_source.h"

namespace qim_app_shared::shell::pages {

using ui_common::PageKind;
using ui_common::is_calendar_page;

namespace vc = qim::vantrel_controller;
namespace cal = qim::vantrel_widgets::vantrel_calendar;
using qim::vantrel_widgets::vantrel_calendar_day::VantrelCalendarDay;
using qim::vantrel_widgets::vantrel_calendar_week::VantrelCalendarWeek;
using qim::vantrel_widgets::vantrel_calendar_agenda::VantrelCalendarAgenda;
using qim::vantrel_widgets::vantrel_calendar_year::VantrelCalendarYear;
using qim::vantrel_templates::InsetTemplate;
using qim::vantrel_templates::MountedTemplate;

// Lets calendar_view_of turn a page into a view with a plain cast. Renumbering either enumeration
// stops the build here instead of making one page answer for another.
static_assert(std::uint8_t(CalendarView::Agenda) == std::uint8_t(PageKind::CalendarAgenda) &&
              std::uint8_t(CalendarView::Day) == std::uint8_t(PageKind::CalendarDay) &&
              std::uint8_t(CalendarView::Month) == std::uint8_t(PageKind::CalendarMonth) &&
              std::uint8_t(CalendarView::Week) == std::uint8_t(PageKind::CalendarWeek) &&
              std::uint8_t(CalendarView::Year) == std::uint8_t(PageKind::CalendarYear),
              "a calendar view shares its page's kind code");

std::optional<CalendarView> calendar_view_of(PageKind page) {
  if (!is_calendar_page(page)) return std::nullopt;
  return CalendarView(std::uint8_t(page));
}

// The date is read from the member `store`, since the parameter has been moved from by then;
// `store` must therefore be declared before `day_date`.
CalendarPageContexts::CalendarPageContexts(CalendarStore s) : store(std::move(s)), day_date(store.today()) {}

CalendarDate CalendarPageContexts::today() const { return store.today(); }

void CalendarPageContexts::request_today(PageKind page) {
  if (!is_calendar_page(page)) return;
  // The day page moves to whatever `day_date` holds, so today is written there before the flag is
  // raised. The other views work out today themselves when asked to jump.
  if (page == PageKind::CalendarDay) day_date = today();
  cells(page).go_to_today = true;
}

void CalendarPageContexts::show_day(const CalendarDate& day) {
  day_date = day;
  cells(PageKind::CalendarDay).show_date = true;
}

// The date travels in the view's handle and the flag only makes calendar_page_sync repaint the
// page. Pages other than month and year return before a flag is set, so nothing stays pending for
// them.
void CalendarPageContexts::show_date_on(PageKind page, const CalendarDate& day) {
  const cal::Day shown{std::chrono::sys_days{day}};
  if (page == PageKind::CalendarMonth) {
    month_view.request_show_date(shown);
  } else if (page == PageKind::CalendarYear) {
    year_view.request_show_date(shown);
  } else {
    return;
  }
  cells(page).show_date = true;
}

namespace {

// What the view is and shows stays; what the user did in it goes.
void reset_view_handle(cal::CalendarViewHandle& handle) {
  // The lock is held from the first read to the final assignment, so nobody locking the handle
  // sees a half-reset state.
  auto locked = handle.lock();
  // Starting from a fresh state and copying back the kept fields means that a field added to
  // ViewHandleState later is cleared unless it is also listed here.
  cal::ViewHandleState fresh;
  fresh.selection_enabled = locked->selection_enabled;
  fresh.load_window = locked->load_window;
  fresh.range_revision = locked->range_revision;
  fresh.visible_range = locked->visible_range;
  *locked = std::move(fresh);
}

}  // namespace

void CalendarPageContexts::reset_for_account() {
  reset_view_handle(month_view);
  reset_view_handle(agenda_view);
  reset_view_handle(year_view);
  // With the revision set to a value no store has, the next sync of each page sees a change and
  // repaints it, even if the new account's store stands at the number seen before.
  for (CalendarPageCells& page : pages) {
    page.go_to_today = false;
    page.seen_revision = std::numeric_limits<std::uint64_t>::max();  // no store revision matches it
  }
}

namespace {

constexpr std::uint8_t code(CalendarView v) { return std::uint8_t(v); }

WidgetId insert_view(vc::VantrelController& c, WidgetId content, const Rect& area,
                     std::unique_ptr<qim::vantrel_widgets::VantrelWidget> view) {
  return vc::controller_insert_widget(c, content, fill_parent(area), {}, std::move(view));
}

std::unique_ptr<cal::VantrelCalendar> month_view(CalendarPageContexts& ctx, const Rect& area, float height_px,
                                                 float scale) {
  cal::VantrelCalendar::Options o;
  o.calendar = qim_app_shared::widget_adapters::day_source_of(ctx.store);
  o.first_weekday = 0;  // weeks start on Monday
  // The same handle that calendar_view_month reads the visible month from and calendar_page_sync
  // sends jumps through.
  o.view_handle = ctx.month_view;
  // The stored zoom lock holds from the first frame: locked, the view opens
  // on today's week zoomed, as a tap would leave it.
  o.zoom_on_tap = ctx.month_zoom_locked;
  o.style = ctx.texts;
  // The callback is copied when the view is built, so it must be set on the context beforehand;
  // assigning it later does not reach this view. A tap on a segment without an event id is
  // ignored.
  o.on_event_tap = [tap = ctx.on_event_tap](const cal::EventSegmentKey& key) {
    if (tap && key.event_id()) tap(*key.event_id());
  };
  o.on_add_key = ctx.on_add_event_key;
  o.name_day = day_namer(ctx.language);
  // A celebration date, when one is set, shows the carried star beside its number.
  o.celebration.animation = &qim::vantrel_lottie::star_lottie();
  o.celebration.start = std::chrono::steady_clock::now();
  auto view = std::make_unique<cal::VantrelCalendar>(std::move(o));
  view->jump_to_date(cal::Day{ctx.today()}, 0, area.height, height_px, scale);
  return view;
}

// Serves the day and the week view, which offer the same members here; the scroll kind tells which
// of the two was made.
template <class View>
std::unique_ptr<View> time_grid_view(const CalendarPageContexts& ctx, const CalendarDate& shown) {
  auto view = std::make_unique<View>();
  view->state.set_texts(ctx.texts);
  view->state.grid.store = qim_app_shared::widget_adapters::day_source_of(ctx.store);
  view->state.on_event = [tap = ctx.on_event_tap](const cal::EventSegmentKey& key) {
    if (tap && key.event_id()) tap(*key.event_id());
  };
  // Arrows in place of "Previous day" and "Next day", which a narrow header
  // would cut to their first letters; the texts stay as the buttons' labels.
  const bool week = view->state.scroll_kind == cal::kWeekScrollKind;
  // Refers into the view's own state, so set_texts has to run first for the buttons to get the
  // right labels.
  const auto& texts = view->state.texts;
  cal::day_nav_button(view->state.prev_button, std::string(week ? texts.previous_week : texts.previous_day),
                      "deltaleft");
  cal::day_nav_button(view->state.next_button, std::string(week ? texts.next_week : texts.next_day), "deltaright");
  view->show_date(shown);
  return view;
}

/// Takes the page's go-to-today request.
bool take_today(CalendarPageCells& cells) { return std::exchange(cells.go_to_today, false); }
/// Takes the page's request to show the date set from outside.
bool take_show_date(CalendarPageCells& cells) { return std::exchange(cells.show_date, false); }

// Null when no view of that kind is mounted, when its widget is gone or when the widget has
// another type, so callers need just one test.
template <class W>
W* view_as(vc::VantrelController& c, const CalendarViews& views, CalendarView view) {
  const auto id = views[code(view)];
  return id ? dynamic_cast<W*>(vc::controller_widget(c, *id)) : nullptr;
}

std::optional<CalendarDate> date_of(const cal::MaybeDay& day) {
  if (!day) return std::nullopt;
  return CalendarDate{*day};
}

/// Stores a new store revision; true when it moved on.
bool take_revision(CalendarPageCells& cells, const CalendarStore& store) {
  // Read once, so the revision compared is also the one stored.
  const std::uint64_t revision = store.revision();
  if (revision == cells.seen_revision) return false;
  cells.seen_revision = revision;
  return true;
}

}  // namespace

void build_calendar_pages(vc::VantrelController& c, CalendarPageContexts& ctx, const Rect& area,
                          std::array<MountedTemplate, 5>& pages, CalendarViews& views) {
  const auto& viewport = vc::controller_viewport(c);
  for (const CalendarView kind : kCalendarViews) {
    MountedTemplate& mounted = pages[code(kind)];
    mounted = qim::vantrel_templates::template_mount(c, area, InsetTemplate{.no_column = true});
    std::optional<WidgetId>& view = views[code(kind)];
    switch (kind) {
      case CalendarView::Agenda:
        view = mount_agenda_view(c, ctx, mounted.content, area);
        break;
      case CalendarView::Day:
        // Opens on the context's date rather than on today, so a day chosen earlier survives a
        // rebuild of the pages.
        view = insert_view(c, mounted.content, area, time_grid_view<VantrelCalendarDay>(ctx, ctx.day_date));
        break;
      case CalendarView::Month:
        view = insert_view(c, mounted.content, area,
                           month_view(ctx, area, area.height * 0.5f * viewport.height, viewport.scale));
        break;
      case CalendarView::Week:
        view = insert_view(c, mounted.content, area, time_grid_view<VantrelCalendarWeek>(ctx, ctx.today()));
        break;
      case CalendarView::Year:
        view = mount_year_view(c, ctx, mounted.content, area);
        break;
    }
    // The view has just been built from the store as it stands, so recording its revision spares
    // the first sync a needless repaint.
    ctx.pages[code(kind)].seen_revision = ctx.store.revision();
  }
}

// Carries the day selected in the month view over to the day page. With no month view or no
// selection the day page keeps its date.
void day_page_take_month_selection(vc::VantrelController& c, CalendarPageContexts& ctx, const CalendarViews& views) {
  const auto month_id = views[code(CalendarView::Month)];
  const auto day_id = views[code(CalendarView::Day)];
  if (!month_id) return;
  auto* month = dynamic_cast<cal::VantrelCalendar*>(vc::controller_widget(c, *month_id));
  if (!month) return;
  vc::controller_invalidate(c, *month_id);
  if (!month->state.selected_date) return;
  // Stored before the day view is looked for: if that view is not mounted, a later build opens on
  // this date and calendar_view_day answers with it.
  ctx.day_date = CalendarDate{*month->state.selected_date};
  if (!day_id) return;
  if (auto* day = dynamic_cast<VantrelCalendarDay*>(vc::controller_widget(c, *day_id))) {
    day->show_date(ctx.day_date);
    vc::controller_invalidate(c, *day_id);
    vc::controller_repaint(c, *day_id);
  }
}

std::optional<CalendarDate> calendar_view_day(vc::VantrelController& c, const CalendarPageContexts& ctx, PageKind page,
                                              const CalendarViews& views) {
  const auto kind = calendar_view_of(page);
  if (!kind) return std::nullopt;
  switch (*kind) {
    case CalendarView::Agenda:
      if (auto* agenda = view_as<VantrelCalendarAgenda>(c, views, *kind)) return date_of(agenda->selected_date);
      return std::nullopt;
    case CalendarView::Day:
      if (auto* day = view_as<VantrelCalendarDay>(c, views, *kind)) return day->state.date();
      // The context's date stands in for a missing day view; the other pages answer none in that
      // case.
      return ctx.day_date;
    case CalendarView::Month:
      if (auto* month = view_as<cal::VantrelCalendar>(c, views, *kind)) {
        // Focus wins over selection: with the 14th focused and the 3rd selected the answer is the
        // 14th. The selection counts only when nothing has the focus.
        return date_of(month->state.focused_date ? month->state.focused_date : month->state.selected_date);
      }
      return std::nullopt;
    case CalendarView::Week:
      if (auto* week = view_as<VantrelCalendarWeek>(c, views, *kind)) return week->state.date();
      return std::nullopt;
    case CalendarView::Year:
      if (auto* year = view_as<VantrelCalendarYear>(c, views, *kind)) return year->selected_date;
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<CalendarDate> calendar_view_month(vc::VantrelController& c, const CalendarPageContexts& ctx,
                                                PageKind page, const CalendarViews& views) {
  const auto kind = calendar_view_of(page);
  if (!kind) return std::nullopt;
  switch (*kind) {
    case CalendarView::Agenda:
      // The handle belongs to the context and can outlive the view, so its visible range is used
      // only while the view is mounted.
      if (!view_as<VantrelCalendarAgenda>(c, views, *kind)) return std::nullopt;
      return date_of(ctx.agenda_view.lock()->visible_range.month);
    case CalendarView::Month:
      if (!view_as<cal::VantrelCalendar>(c, views, *kind)) return std::nullopt;
      return date_of(ctx.month_view.lock()->visible_range.month);
    case CalendarView::Day:
    case CalendarView::Week:
      // Answers with the day shown, which identifies its month; callers must not expect the first
      // of the month.
      return calendar_view_day(c, ctx, page, views);
    case CalendarView::Year:
      return std::nullopt;
  }
  return std::nullopt;
}

bool month_view_mark_day(vc::VantrelController& c, const CalendarViews& views) {
  auto* month = view_as<cal::VantrelCalendar>(c, views, CalendarView::Month);
  if (!month) return false;
  // view_as found a widget through this slot, so it holds an id.
  const auto id = *views[code(CalendarView::Month)];
  vc::controller_invalidate(c, id);
  const cal::MaybeDay day = month->state.focused_date ? month->state.focused_date : month->state.selected_date;
  if (!day) return false;
  // Marking the day already marked leaves the start time alone, so a running celebration is not
  // restarted; the view is still repainted and the result is true.
  if (month->state.celebration.date != day) {
    month->state.celebration.date = day;
    // Taken from the view's own clock rather than from the system directly.
    month->state.celebration.start = month->state.now();
  }
  vc::controller_repaint(c, id);
  return true;
}

bool month_view_set_zoom_lock(vc::VantrelController& c, const CalendarViews& views, bool locked) {
  auto* month = view_as<cal::VantrelCalendar>(c, views, CalendarView::Month);
  if (!month) return false;
  const auto id = *views[code(CalendarView::Month)];
  vc::controller_invalidate(c, id);
  // The result is false both without a month view and when set_zoom_lock reports false; the latter
  // also skips the repaint.
  if (!month->set_zoom_lock(locked)) return false;
  vc::controller_repaint(c, id);
  return true;
}

void calendar_page_sync(vc::VantrelController& c, CalendarPageContexts& ctx, PageKind page,
                        const MountedTemplate& mounted, std::optional<WidgetId> view, const Rect& page_rect,
                        bool refresh, bool dark) {
  // Done before the test for a view, so the page's template follows the rectangle even when no
  // view is mounted in it.
  qim::vantrel_templates::template_arrange(mounted, c, page_rect);
  if (!view) return;
  vc::controller_place_widget(c, *view, page_rect);
  CalendarPageCells& cells = ctx.cells(page);
  // Looked at on every pass, not only when the host has work pending: hiding
  // a calendar changes the store from the drawer and wants no other work,
  // and the view must not wait for the next page change to drop its events.
  if (take_revision(cells, ctx.store)) vc::controller_repaint(c, *view);
  // Requests are not taken on a pass without refresh; they wait in the cells for one that has it.
  if (!refresh) return;
  if (page == PageKind::CalendarMonth) {
    const std::uint8_t dark_byte = dark ? 1 : 0;
    // Remembers the theme last asked for, so the month view is repainted once per switch between
    // light and dark.
    if (ctx.month_painted_dark != dark_byte) {
      ctx.month_painted_dark = dark_byte;
      vc::controller_repaint(c, *view);
    }
  }
  // Both are taken: a date set from outside and a go-to-today request in
  // one frame are one move of the day page to its date.
  const bool show_date = take_show_date(cells);
  const bool today = take_today(cells);
  // Each flag was taken in its own statement. Joined in one short-circuiting test, the second
  // would stay set whenever the first was, and move the page again on the next refresh.
  if (!today && !show_date) return;
  // The day page shows its date cell, which a go-to-today set to today; the
  // other views take the request on their next paint, where each knows how
  // it brings today into view.
  if (page == PageKind::CalendarDay) {
    if (auto* day = dynamic_cast<VantrelCalendarDay*>(vc::controller_widget(c, *view))) {
      day->show_date(ctx.day_date);
    }
  } else if (page == PageKind::CalendarWeek) {
    if (auto* week = dynamic_cast<VantrelCalendarWeek*>(vc::controller_widget(c, *view))) {
      week->state.view.request_jump_to_today();
    }
  } else if (!today) {
    // The month and year views hold the date asked for in their handles.
  } else if (page == PageKind::CalendarMonth) {
    // The handle is told to jump only for a today request. When just a date was asked for, the
    // branch above leaves that date in place instead of overriding it with today.
    ctx.month_view.request_jump_to_today();
  } else if (page == PageKind::CalendarAgenda) {
    ctx.agenda_view.request_jump_to_today();
  } else if (page == PageKind::CalendarYear) {
    ctx.year_view.request_jump_to_today();
  }
  // Shared by all branches, the empty one included: a date waiting in a month or year handle still
  // needs a paint to be shown.
  vc::controller_invalidate(c, *view);
  vc::controller_repaint(c, *view);
}

}  // namespace qim_app_shared::shell::pages
