/*
 * Builds a window's widgets once, in an order in which later steps use earlier results: calendar
 * texts before the calendar pages, and the top app bar before the drawer areas that connect to its
 * search field. The result holds the mounted pages and per-frame steps that the dispatcher looks
 * up by page kind code.
 */
#include "shell/pages/page_views.h"

#include "languages/calendar_texts.h"
#include "shell/pages/page_area.h"
#include "ui_common/page_root.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim_app_shared::shell::pages {

using ui_common::empty_page_root;
using ui_common::kPageKindCount;

namespace vc = qim::vantrel_controller;

Edges initial_page_area(const FrameMetrics& metrics, bool frameless) {
  // Copies only size and scale, so the safe-area insets count as zero here even if the caller's
  // metrics have some.
  return page_area({metrics.width_px, metrics.height_px, metrics.scale}, {.frameless = frameless});
}

std::unique_ptr<PageViews> build_page_views(vc::VantrelController& controller, const PageViewsInputs& in) {
  auto views = std::make_unique<PageViews>();
  views->overlay = in.overlay;
  views->calendar = in.calendar;
  views->frameless = in.frameless;
  views->example_dialog_texts = example_dialog_texts(in.language);
  const auto& viewport = vc::controller_viewport(controller);
  const FrameMetrics metrics{viewport.width, viewport.height, viewport.scale};
  const Rect area = window_rect(metrics, initial_page_area(metrics, in.frameless));

  std::array<qim::vantrel_templates::MountedTemplate, 5> calendar_pages;
  // Must come before the row labels are set and the calendar views are built, since the labels are
  // read from these texts.
  in.calendar->texts = languages::calendar_texts_load(in.language);
  in.calendar->language = in.language;
  // The store writes these into the rows the views show.
  in.calendar->store.set_row_labels(std::string(in.calendar->texts.busy), std::string(in.calendar->texts.untitled_event),
                                    std::string(in.calendar->texts.not_sent_event));
  build_calendar_pages(controller, *in.calendar, area, calendar_pages, views->calendar_views);
  // The five calendar pages take codes 0 to 4 and the loop below goes on from 5, so the page
  // kinds' numbering has to keep the calendar pages first.
  for (std::size_t i = 0; i < calendar_pages.size(); ++i) views->pages[i] = std::move(calendar_pages[i]);
  // The other pages' roots: a page its feature builds, else an empty one.
  for (int code = 5; code < kPageKindCount; ++code) {
    if (const auto& mount = in.mounts[code]) {
      MountedPage page = mount(controller, area);
      views->pages[code] = std::move(page.parts);
      // Stays empty for a page without a mount or when the mount gives no step; the dispatcher
      // then just arranges the mounted template.
      views->page_syncs[code] = std::move(page.sync);
    } else {
      views->pages[code] = empty_page_root(controller, area);
    }
  }

  build_window_title_bar(controller, views->chrome);
  views->top_app_bar = app_bar::app_bar_build(controller, in.shell, in.overlay, {}, app_bar::BarSlot::Top, in.frameless);
  views->bottom_app_bar =
      app_bar::app_bar_build(controller, in.shell, in.overlay, {}, app_bar::BarSlot::Bottom, in.frameless);
  build_window_resize_regions(controller, views->chrome);
  // The search bar pointer aims into the heap object that views owns, so it stays valid when the
  // unique_ptr is returned, but not beyond the life of that PageViews.
  views->drawers = mount_drawer_areas(controller, {.shell = in.shell,
                                                   .calendar = in.calendar,
                                                   .search_bar = &views->top_app_bar,
                                                   .frameless = in.frameless,
                                                   .language = in.language,
                                                   .fill_drawer_contents = in.fill_drawer_contents,
                                                   .open_feedback = in.open_feedback});
  views->stats_panel = mount_stats_panel(controller);
  return views;
}

}  // namespace qim_app_shared::shell::pages
