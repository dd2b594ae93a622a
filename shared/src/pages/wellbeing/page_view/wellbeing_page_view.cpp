#include "pages/wellbeing/page_view/wellbeing_page_view.h"

#include "core/wellbeing/controller_hooks.h"
#include "pages/wellbeing/habit_cards/page_text.h"
#include "pages/wellbeing/page_sections/section_rows.h"
#include "pages/wellbeing/page_view/row_widgets.h"
#include "pages/wellbeing_controller/task_slot_status.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace wb = core::wellbeing;
namespace vc = qim::vantrel_controller;
namespace vl = qim::vantrel_widgets::vantrel_list_view;
namespace flex = qim::vantrel_widgets::vantrel_flex;

CardCallbacks card_callbacks(const wb::WellbeingPageHandles& handles, const std::shared_ptr<const WellbeingPageActions>& actions,
                             const std::string& habit) {
  CardCallbacks cb;
  cb.settings = [actions, habit] {
    if (actions->open_habit_manage) actions->open_habit_manage(habit);
  };
  cb.check_in = [handles, actions, habit] { answer_today_action(handles, *actions, habit); };
  cb.view = [actions, habit] { open_habit_detail_action(*actions, habit); };
  cb.grid_choice = [handles, habit](bool year) { set_habit_year_view(handles, habit, year); };
  return cb;
}

vl::RowBuilder row_builder(wb::WellbeingPageHandles handles, std::shared_ptr<const WellbeingPageActions> actions) {
  return [handles, actions](std::uint64_t index) {
    WellbeingTile tile;
    {
      const RowContext context{pages::wellbeing_controller::wellbeing_any_task_busy(handles), page_language()};
      std::lock_guard lock(handles.state->mutex);
      tile = build_wellbeing_row(handles.state->state, index, context);
    }
    vl::RowDescription row;
    row.key = static_cast<std::uint64_t>(tile.row_id);
    row.row = std::make_unique<flex::VantrelColumn>(
        flex::FlexLayout{0, 0, 0, 0, 0, flex::MainAlignment::Start, flex::CrossAlignment::Stretch, true});
    row.props.min_height = row.props.max_height = tile_height(tile);
    CardCallbacks cb;
    if (const auto* habit = std::get_if<HabitCardChild>(&tile.child)) cb = card_callbacks(handles, actions, habit->habit_uuid);
    row.after_mount = [tile = std::move(tile), cb = std::move(cb)](vc::VantrelController& c, vc::WidgetId parent) {
      mount_row_content(c, parent, tile, cb);
    };
    return row;
  };
}

}  // namespace

WellbeingPageViews wellbeing_page_view_build(vc::VantrelController& c, vc::WidgetId parent,
                                             const wb::WellbeingPageHandles& handles,
                                             std::shared_ptr<const WellbeingPageActions> actions) {
  WellbeingPageViews views;
  views.list = std::make_shared<vl::VirtualList>(0, row_builder(handles, actions), 286.0f, vl::SelectionMode::Single);
  views.list->gap = 10;
  std::weak_ptr<vl::VirtualList> weak = views.list;
  views.list->on_selection_changed = [handles, actions, weak](std::vector<std::uint64_t> keys) {
    if (keys.empty()) return;
    dispatch_wellbeing_action(handles, *actions, static_cast<std::int64_t>(keys.front()));
    if (auto list = weak.lock()) list->set_selection({});  // a second tap on the row acts again
  };
  auto view = vl::VantrelListView::with_virtual_list(views.list);
  view->padding = {16, 16, 16, 16};
  view->row_spacing = 10;
  view->enable_refresh(
      [handles, mutex = views.refresh_mutex, cell = views.refresh_done](vl::DoneFlag done) {
        {
          std::lock_guard lock(*mutex);
          *cell = std::move(done);  // an earlier pull's handle is replaced
        }
        wb::wellbeing_controller_mark_open(*handles.state);
      },
      64, 112);
  vc::LayoutProps fill;
  fill.flex = 1;
  views.list_view = vc::controller_insert_child(c, parent, {}, fill, std::move(view));
  return views;
}

void wellbeing_page_view_sync(vc::VantrelController& c, WellbeingPageViews& views,
                              const wb::WellbeingPageHandles& handles, std::uint8_t language) {
  const bool busy = pages::wellbeing_controller::wellbeing_any_task_busy(handles);
  std::vector<std::size_t> visible;
  if (views.list->mounted) {
    for (std::uint64_t i = views.list->mounted->first; i <= views.list->mounted->last; ++i) visible.push_back(i);
  }
  std::optional<ListUpdate> update;
  bool refresh_due = false;
  {
    std::lock_guard lock(handles.state->mutex);
    const auto& s = handles.state->state;
    update = wellbeing_list_sync(s, views.synced, language, busy, visible);
    refresh_due = !busy && !s.refresh_wanted;
  }
  if (refresh_due) {
    std::shared_ptr<std::atomic<bool>> done;
    {
      std::lock_guard lock(*views.refresh_mutex);
      done = std::exchange(*views.refresh_done, nullptr);
    }
    if (done) done->store(true);
  }
  if (!update) {
    views.cards_rebuilt = 0;
    return;
  }
  views.cards_rebuilt = update->card_rows.size();
  views.list->set_count(update->count);
  if (!update->heights.empty()) views.list->set_extents(std::move(update->heights));
  views.list->rebuild();
  vc::controller_invalidate(c, views.list_view);
}

}  // namespace qim_app_shared::pages::wellbeing
