#pragma once
// The five calendar pages: each shows one view over the one calendar store
// they share. Built once with the page views; each frame only the shown
// page's arm runs: it places the view and, on refresh frames, repaints it
// when the store moved on or a go-to-today request waits.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <optional>

#include "calendar_localization/calendar_text_set.h"
#include "core/calendar_store/calendar_handle.h"
#include "languages/language.h"
#include "ui_common/page_kind.h"
#include "vantrel_templates/layout_template.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/view_handle.h"

namespace qim::vantrel_controller {
class VantrelController;
}

namespace qim_app_shared::shell::pages {

using qim::vantrel_widgets::Rect;
using qim::vantrel_widgets::WidgetId;
using CalendarStore = qim_app_shared::core::calendar_store::CalendarHandle;
using CalendarDate = qim::calendar_time::Date;

/// The five calendar views. Each is the view of the page of its name and
/// shares that page's kind code, so one array indexed by either holds them.
enum class CalendarView : std::uint8_t { Agenda = 0, Day = 1, Month = 2, Week = 3, Year = 4 };
inline constexpr std::array kCalendarViews{CalendarView::Agenda, CalendarView::Day, CalendarView::Month,
                                           CalendarView::Week, CalendarView::Year};

/// The view `page` shows; none for a page that is not a calendar view.
std::optional<CalendarView> calendar_view_of(ui_common::PageKind page);

/// What one calendar page remembers between frames (UI thread only).
struct CalendarPageCells {
  std::uint64_t seen_revision = 0;  // the store revision last painted
  bool go_to_today = false;         // raised by the go-to-today command, taken by the arm
  bool show_date = false;           // the page's date was set from outside; the arm shows it
};

/// The calendar pages' shared state, kept by the host.
struct CalendarPageContexts {
  explicit CalendarPageContexts(CalendarStore store);

  CalendarStore store;
  std::array<CalendarPageCells, 5> pages;  // by page kind code
  CalendarDate day_date;                   // the day the day page shows
  std::uint8_t month_painted_dark = 2;     // the dark flag the month page last painted with; 2 before the first
  bool month_zoom_locked = true;           // the stored zoom preference the month page's lock button shows
  /// The month and agenda views' gesture state (long-pressed ranges, double taps).
  qim::vantrel_widgets::vantrel_calendar::CalendarViewHandle month_view, agenda_view;
  /// The year view's handle, through which a go-to-today reaches it.
  qim::vantrel_widgets::vantrel_calendar::CalendarViewHandle year_view;
  /// A tapped event of the month or agenda view, by id.
  std::function<void(const std::string& event_id)> on_event_tap;
  /// "n" typed on the focused month: add an event on its selected day.
  std::function<void()> on_add_event_key;
  /// The years the year view shows (first, last), reported as it scrolls.
  std::function<void(int first, int last)> on_visible_years;
  /// A day tapped in the year view.
  std::function<void(const CalendarDate& day)> on_year_date_tapped;
  /// The UI language's calendar texts, taken by the views when they are built.
  qim::calendar_localization::CalendarTextSet texts =
      qim::calendar_localization::kEnglishCalendarTexts;
  /// The UI language, in which the month names its days to screen readers.
  languages::Language language = languages::Language::en;

  CalendarPageCells& cells(ui_common::PageKind page) { return pages[std::uint8_t(page)]; }
  /// Today in the store's display zone.
  CalendarDate today() const;
  /// Raises the page's go-to-today request; the day page also moves its date to today.
  void request_today(ui_common::PageKind page);
  /// Moves the day page to `day`; its view follows on the next refresh.
  void show_day(const CalendarDate& day);
  /// Brings `day` into the month or year page's view on its next refresh,
  /// so that a view opened from another keeps the user's place.
  void show_date_on(ui_common::PageKind page, const CalendarDate& day);
  /// Another account signed in or none is: the views drop their gestures,
  /// selections and requests, and every page repaints on its next refresh.
  void reset_for_account();
};

/// The calendar view of every calendar page, by page kind code; none where a
/// view is not mounted.
using CalendarViews = std::array<std::optional<WidgetId>, 5>;

/// Builds the five calendar pages (agenda, day, month, week, year) at `area`
/// into `pages`, and their views into `views`.
void build_calendar_pages(qim::vantrel_controller::VantrelController& controller, CalendarPageContexts& contexts,
                          const Rect& area, std::array<qim::vantrel_templates::MountedTemplate, 5>& pages,
                          CalendarViews& views);

/// Before the day page opens from the month page: the day page takes the
/// month view's selected day, when one is selected.
void day_page_take_month_selection(qim::vantrel_controller::VantrelController& controller,
                                   CalendarPageContexts& contexts, const CalendarViews& views);

/// The day a calendar page's view stands on, for a new event: the agenda's,
/// month's and year's selected day, the day view's day (the day page's date
/// when its view is not mounted), the week view's day. None when the view has
/// no selected day or is not the expected widget.
std::optional<CalendarDate> calendar_view_day(qim::vantrel_controller::VantrelController& controller,
                                              const CalendarPageContexts& contexts, ui_common::PageKind page,
                                              const CalendarViews& views);

/// A day of the month whose events a calendar page's view shows: the month
/// and agenda views' visible month, the day and week views' day. None for the
/// year page and for a view not mounted.
std::optional<CalendarDate> calendar_view_month(qim::vantrel_controller::VantrelController& controller,
                                                const CalendarPageContexts& contexts, ui_common::PageKind page,
                                                const CalendarViews& views);

/// Marks the month view's focused day (its selected day when none is
/// focused) with the celebration star, started now. False when the view is
/// not mounted or stands on no day.
bool month_view_mark_day(qim::vantrel_controller::VantrelController& controller, const CalendarViews& views);

/// Hands the month view the zoom lock (it eases its zoom toward it) and
/// repaints it; false when the view is not mounted or did not change.
bool month_view_set_zoom_lock(qim::vantrel_controller::VantrelController& controller, const CalendarViews& views,
                              bool locked);

/// The shown calendar page's frame. `page_rect` fills the page root; `dark`
/// is the shell's dark flag.
void calendar_page_sync(qim::vantrel_controller::VantrelController& controller, CalendarPageContexts& contexts,
                        ui_common::PageKind page, const qim::vantrel_templates::MountedTemplate& mounted,
                        std::optional<WidgetId> view, const Rect& page_rect, bool refresh, bool dark);

}  // namespace qim_app_shared::shell::pages
