/*
 * Mounts the drawers and the event search, then keeps them current frame by frame. Text typed in
 * the search field reaches the search state through handlers connected at construction; each sync
 * advances that search under the shell lock, refreshes the results list, and then places the
 * container and fills its contents. That order matters, because the search step can move the
 * panels and the container is told how many result entries there are.
 */
#include "shell/pages/drawer_areas.h"

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "core/horlane/client_state.h"
#include "shell/drawers/drawer_contents_step.h"
#include "shell/drawers/drawers_container.h"
#include "shell/search/event_search_step.h"
#include "shell/search/search_field.h"
#include "shell/search/search_list_entries.h"
#include "shell/search/search_results_content.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelCalendarList/search_results_list.h"

namespace qim_app_shared::shell::pages {

using ui_common::ShellSharedState;
using ui_common::ShellState;

namespace vc = qim::vantrel_controller;
namespace cl = qim::vantrel_widgets::vantrel_calendar_list;

namespace {

using Clock = std::chrono::steady_clock;

drawers::LayoutContext layout_of(const FrameMetrics& m) { return {m.width_px, m.height_px, m.scale}; }
// Filled by position, so the order left, right, top, bottom has to match the fields of
// ContentInsets.
drawers::ContentInsets insets_of(const FrameMetrics& m) {
  return {m.insets.left, m.insets.right, m.insets.top, m.insets.bottom};
}


class MountedDrawerAreas final : public DrawerAreas {
 public:
  MountedDrawerAreas(vc::VantrelController& c, const DrawerAreasInputs& in, ui_common::EventSearch search)
      : m_shell(in.shell), m_calendar(in.calendar), m_search(std::move(search)) {
    const auto& viewport = vc::controller_viewport(c);
    drawers::DrawersBuild build{.shell = m_shell,
                                .viewport = {viewport.width, viewport.height, viewport.scale},
                                .language = in.language};
    build.open_feedback = in.open_feedback;
    // Captures the shared calendar rather than this object, so the calendar stays alive for as
    // long as the callback does. The list starts without rows but already in the store's time
    // zone; sync_results fills it later. A tap passes on only the row's id.
    build.mount_results_list = [calendar = m_calendar](vc::VantrelController& ctl, WidgetId panel,
                                                        std::function<void(const std::string&)> on_tap) {
      auto list = std::make_unique<cl::VantrelCalendarList>(
          [on_tap = std::move(on_tap)](const qim::vantrel_widgets::vantrel_calendar_list::CalendarListItem& item) {
            on_tap(item.id);
          });
      cl::search_results_list_sync(*list, {}, calendar->store.time_zone());
      return std::optional<WidgetId>(vc::controller_insert_widget(ctl, panel, {}, {}, std::move(list)));
    };
    m_container = drawers::build_drawers(c, build);
    if (in.search_bar) connect_search_field(*in.search_bar);
    // The caller's hook fills m_contents once, here; every later sync hands the same object to
    // drawer_contents_step.
    if (in.fill_drawer_contents) in.fill_drawer_contents(m_contents);
  }

  void sync(vc::VantrelController& c, const ShellSharedState& snapshot, const DrawerAreasFrame& f) override {
    // Stored before anything else, so a search edit arriving between frames slides the panels, or
    // jumps them, as the latest frame asked.
    m_animate->store(f.animate);
    // The search step may present a result, which moves both panels: the
    // frame then places them as they are now rather than as snapshotted.
    ShellSharedState frame_shell;
    const ShellSharedState* shell = &snapshot;
    {
      search::SearchStepInputs in{.animate_drawers = f.animate, .store = &m_calendar->store, .now = Clock::now()};
      // The lock covers only this block. It is released before the list and the container are
      // synced, which work from the snapshot or from frame_shell.
      auto locked = m_shell->lock();
      if (search::event_search_step(*locked, m_search, in)) {
        // Only the two panels are taken from the live state. Everything else stays as snapshotted,
        // so the rest of the frame does not mix in changes made since.
        frame_shell = snapshot;
        frame_shell.drawer = locked->drawer;
        frame_shell.search_panel = locked->search_panel;
        shell = &frame_shell;
      }
    }
    // Has to run before the container sync, which reads the size of m_results.entries that this
    // call may update.
    sync_results(c);

    const drawers::ContentInsets insets = insets_of(f.metrics);
    drawers::drawers_container_sync(c, m_container,
                                    {.shell = *shell,
                                     .search = m_search,
                                     .viewport = layout_of(f.metrics),
                                     .insets = insets,
                                     .frameless = f.frameless,
                                     .signed_in = core::horlane::snapshot_signed_in_session().has_value(),
                                     .language = f.language,
                                     .result_entries = m_results.entries.size()});
    drawers::drawer_contents_step(c, m_container, m_contents, *shell, insets, f.refresh);
  }

 private:
  // Every edit feeds the search; closing the field drops the search with its panel.
  void connect_search_field(const app_bar::AppBarWidgets& bar) {
    *bar.search_text = [search = m_search, shell = m_shell, animate = m_animate](const std::string& text) {
      search::search_field_changed(search, *shell, text, animate->load(), Clock::now());
    };
    *bar.search_callback = [search = m_search, shell = m_shell, animate = m_animate](bool open) {
      // Closing is passed on as an edit to empty text: after "abc" is typed, closing the field
      // sends "". Opening needs no action.
      if (!open) search::search_field_changed(search, *shell, "", animate->load(), Clock::now());
    };
  }

  // The results list follows the accepted rows; it is repainted only when they changed.
  void sync_results(vc::VantrelController& c) {
    if (!m_container.search_results_list) return;
    const WidgetId id = *m_container.search_results_list;
    auto* list = vc::controller_widget_as<cl::VantrelCalendarList>(c, id);
    if (!list) return;
    std::optional<search::ResultsListLayout> layout;
    // The list has no recorded viewport at first, so the step then runs without a layout.
    if (list->last_viewport) {
      layout = search::ResultsListLayout{.viewport_height_px = list->last_viewport->height,
                                         .scale = list->last_viewport->scale,
                                         .height = list->last_height};
    }
    // The step updates m_results and tells whether anything changed. When nothing did, the list
    // keeps its rows and no repaint is requested.
    if (!search::search_results_content_step(m_results, m_search, m_calendar->store, layout)) return;
    const auto found = m_search.state->results_copy();
    cl::search_results_list_sync(*list, search::search_list_entries(found, m_calendar->store),
                                 m_calendar->store.time_zone());
    // The extent was worked out by the step for the new rows, so it is set together with them and
    // before the repaint is requested.
    list->scroll.set_extent(m_results.scroll_extent);
    vc::controller_invalidate(c, id);
  }

  ShellState m_shell;
  std::shared_ptr<CalendarPageContexts> m_calendar;
  ui_common::EventSearch m_search;
  drawers::DrawersContainer m_container;
  drawers::DrawerContents m_contents;
  // Kept between frames, so that the content step can compare the accepted rows with those it
  // handled last.
  search::SearchResultsContent m_results;
  /// The frame's drawer-sliding switch, read by the search field's handlers.
  std::shared_ptr<std::atomic<bool>> m_animate = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace

// Returns null when the shell or the calendar is missing, so callers must check the result before
// syncing.
std::unique_ptr<DrawerAreas> mount_drawer_areas(vc::VantrelController& controller, const DrawerAreasInputs& inputs) {
  if (!inputs.shell || !inputs.calendar) return nullptr;
  ui_common::EventSearch search;
  {
    auto locked = inputs.shell->lock();
    // Search state already in the shell is reused, so mounting again continues the same search; it
    // is created only when there is none.
    if (!locked->event_search.state) locked->event_search = ui_common::event_search_state_new();
    search = locked->event_search;
  }
  // Built after the lock above is released, since the constructor hands the same shell on to
  // build_drawers.
  return std::make_unique<MountedDrawerAreas>(controller, inputs, std::move(search));
}

}  // namespace qim_app_shared::shell::pages
