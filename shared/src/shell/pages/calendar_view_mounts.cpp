/*
 * Builds the year and agenda widgets and inserts each under a page's content widget, returning the
 * new widget's id. Both read their days through an adapter over the one calendar store and are
 * configured from the contexts at mount time. The tap handlers hold their own copies of the
 * context callbacks, so a callback assigned to the contexts after mounting does not reach a view
 * that is already built.
 */
#include "shell/pages/calendar_view_mounts.h"

#include <algorithm>

#include "widget_adapters/calendar_day_source/store_day_source.h"
#include "shell/pages/shell_geometry.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "shell/pages/month_day_name.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_agenda/vantrel_calendar_agenda.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_year/vantrel_calendar_year.h"

namespace qim_app_shared::shell::pages {

namespace vc = qim::vantrel_controller;
using qim::vantrel_widgets::vantrel_calendar_agenda::VantrelCalendarAgenda;
using qim::vantrel_widgets::vantrel_calendar_year::DensityUse;
using qim::vantrel_widgets::vantrel_calendar_year::VantrelCalendarYear;

std::optional<WidgetId> mount_year_view(vc::VantrelController& c, CalendarPageContexts& ctx, WidgetId content,
                                        const Rect& area) {
  VantrelCalendarYear::Options o;
  o.store = qim_app_shared::widget_adapters::day_source_of(ctx.store);
  o.texts = ctx.texts;
  // The year page loads busy-day density, which covers 2000 to 2099.
  o.density = DensityUse::On;
  o.view = ctx.year_view;
  o.on_visible_years = ctx.on_visible_years;
  // The check makes a tap do nothing when no callback was set; calling an empty std::function
  // would throw.
  o.on_date_tapped = [tapped = ctx.on_year_date_tapped](const CalendarDate& day) {
    if (tapped) tapped(day);
  };
  return vc::controller_insert_widget(c, content, fill_parent(area), {},
                                      std::make_unique<VantrelCalendarYear>(std::move(o)));
}

std::optional<WidgetId> mount_agenda_view(vc::VantrelController& c, CalendarPageContexts& ctx, WidgetId content,
                                          const Rect& area) {
  VantrelCalendarAgenda::Options o;
  o.store = qim_app_shared::widget_adapters::day_source_of(ctx.store);
  o.texts = ctx.texts;
  o.view = ctx.agenda_view;
  o.name_day = day_namer(ctx.language);
  // The widget reports an event key, while the context callback wants an id string. A key without
  // an id is dropped here, as is any tap when no callback was set.
  o.on_event = [tap = ctx.on_event_tap](const qim::vantrel_widgets::vantrel_calendar::EventKey& key) {
    if (tap && key.event_id()) tap(*key.event_id());
  };
  return vc::controller_insert_widget(c, content, fill_parent(area), {},
                                      std::make_unique<VantrelCalendarAgenda>(std::move(o)));
}

}  // namespace qim_app_shared::shell::pages
