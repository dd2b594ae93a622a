/*
 * Shows the page as a virtual list and keeps it in step with the shared page state, frame by
 * frame. The row builder describes a row under the state's lock and, once the row is mounted,
 * enters its card in a table shared with the sync. The sync gathers changes under that lock and
 * applies them to widgets after releasing it, reaching mounted cards through the table. Taps
 * travel through the list's selection to the page's actions, and a pull's done flag waits in a
 * shared cell until a sync finds the page idle. The build must come first, since the sync uses the
 * list it creates.
 */
#include "pages/wellbeing/page_view/wellbeing_page_view.h"

#include <algorithm>

#include "languages/ui_text.h"
#include "core/kdSockets/runtime_services.h"
#include "core/wellbeing/controller_hooks.h"
#include "pages/wellbeing/page_sections/section_rows.h"
#include "pages/wellbeing/page_view/row_widgets.h"
#include "wellbeing/controller/task_slot_status.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace wb = core::wellbeing;
namespace vc = qim::vantrel_controller;
namespace vl = qim::vantrel_widgets::vantrel_list_view;
namespace flex = qim::vantrel_widgets::vantrel_flex;

// Each callback holds its own copies of the habit's id and the shared pointers it needs, because
// it runs long after this call has returned.
CardCallbacks card_callbacks(const wb::WellbeingPageHandles& handles, const std::shared_ptr<const WellbeingPageActions>& actions,
                             const std::string& habit) {
  CardCallbacks cb;
  cb.settings = [actions, habit] {
    // The handler is optional; without one the settings button does nothing.
    if (actions->open_habit_manage) actions->open_habit_manage(habit);
  };
  cb.check_in = [handles, actions, habit] { answer_today_action(handles, *actions, habit); };
  cb.view = [actions, habit] { open_habit_detail_action(*actions, habit); };
  cb.grid_choice = [handles, habit](bool year) { set_habit_year_view(handles, habit, year); };
  return cb;
}

using CardTable = std::map<vc::WidgetId, HabitCardWidgets>;

// `cards` is the very map the page's views hold, so a card entered here on mounting is found by
// the next sync.
vl::RowBuilder row_builder(wb::WellbeingPageHandles handles, std::shared_ptr<const WellbeingPageActions> actions,
                           std::shared_ptr<CardTable> cards) {
  return [handles, actions, cards](std::uint64_t index) {
    WellbeingTile tile;
    {
      // Worked out before the lock is taken, so the lock covers only the reading of the state. The
      // tile is a finished result and is used freely afterwards.
      const RowContext context{pages::wellbeing_controller::wellbeing_any_task_busy(handles), languages::frame_language()};
      std::lock_guard lock(handles.state->mutex);
      tile = build_wellbeing_row(handles.state->state, index, context);
    }
    vl::RowDescription row;
    row.key = static_cast<std::uint64_t>(tile.row_id);
    // The list hands a row's taps to its selection, and so to the page's
    // actions, only when the row is a list tile: every row is one, holding
    // its content in a column. A card's buttons take their own taps first.
    auto holder = std::make_unique<qim::vantrel_widgets::vantrel_list_tile::VantrelListTile>();
    holder->hosts_child = true;
    holder->row_height = tile_height(tile);
    row.row = std::move(holder);
    // Equal minimum and maximum fix the row at the height the holder was given; the two must stay
    // the same.
    row.props.min_height = row.props.max_height = tile_height(tile);
    CardCallbacks cb;
    if (const auto* habit = std::get_if<HabitCardChild>(&tile.child)) cb = card_callbacks(handles, actions, habit->habit_uuid);
    // The tile is moved into the closure here, so its id and height have to be read above this
    // line.
    row.after_mount = [tile = std::move(tile), cb = std::move(cb), cards](vc::VantrelController& c, vc::WidgetId row_id) {
      const auto content = qim::vantrel_widgets::vantrel_list_tile::list_tile_mount_content(
          c, row_id,
          std::make_unique<flex::VantrelColumn>(
              flex::FlexLayout{0, 0, 0, 0, 0, flex::MainAlignment::Start, flex::CrossAlignment::Stretch, true}),
          {});
      if (!content) return;
      // Only content that yields a card is entered, under its row's widget; the banner and other
      // rows leave the table alone. An older entry under the same id is replaced.
      if (auto card = mount_row_content(c, *content, tile, cb)) (*cards)[row_id] = std::move(*card);
    };
    return row;
  };
}

}  // namespace

WellbeingPageViews wellbeing_page_view_build(vc::VantrelController& c, vc::WidgetId parent,
                                             const wb::WellbeingPageHandles& handles,
                                             std::shared_ptr<const WellbeingPageActions> actions) {
  WellbeingPageViews views;
  // Starts with no rows; the first sync sets the real count.
  views.list = std::make_shared<vl::VirtualList>(0, row_builder(handles, actions, views.cards), 286.0f,
                                                 vl::SelectionMode::Single);
  views.list->gap = 10;
  // The list owns this callback, so a shared pointer to the list inside it would keep the list
  // alive for good.
  std::weak_ptr<vl::VirtualList> weak = views.list;
  views.list->on_selection_changed = [handles, actions, weak](std::vector<std::uint64_t> keys) {
    // A cleared selection has no row to act on, and reading the front of an empty vector is
    // undefined.
    if (keys.empty()) return;
    // Undoes the row builder's cast: an id of -1 would travel as the largest unsigned value and
    // come back as -1.
    dispatch_wellbeing_action(handles, *actions, static_cast<std::int64_t>(keys.front()));
    if (auto list = weak.lock()) list->set_selection({});  // a second tap on the row acts again
  };
  auto view = vl::VantrelListView::with_virtual_list(views.list);
  view->padding = {16, 16, 16, 16};
  view->row_spacing = 10;
  // The closure holds the shared mutex and cell, not `views`, which is a local that is handed to
  // the caller.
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

vl::StackMode habit_columns(std::size_t habit_count) {
  // With 3 habits the whole-width rows are 0 and 4, and the cards are rows 1 to 3.
  return vl::StackMode{{0, habit_count + 1}, 280.0f, 440.0f, 12.0f};
}

namespace {

// Cards whose rows the list no longer has mounted are forgotten.
void forget_unmounted_cards(CardTable& cards, const std::vector<vc::WidgetId>& rows) {
  for (auto it = cards.begin(); it != cards.end();) {
    // Erasing returns the following iterator, so the loop steps forward by itself in both cases.
    it = std::find(rows.begin(), rows.end(), it->first) == rows.end() ? cards.erase(it) : std::next(it);
  }
}

// Near the end of the list, the controller is asked once for the section's
// next page; no request is kept while a load runs or nothing more is there.
void paging_step(WellbeingPageViews& views, const wb::WellbeingPageHandles& handles, bool busy, bool has_more) {
  auto& list = *views.list;
  list.more_enabled = has_more;
  list.more_loading = busy;
  list.page_size = 20;
  list.end_distance = 3;
  if (busy || !has_more) list.more_request = {};
  // Taking the request also clears it, so one request is not answered again in the next frame.
  const bool asked = std::exchange(list.more_request, {}).kind != vl::MoreRequest::Kind::None;
  if (!asked) return;
  bool requested = false;
  {
    std::lock_guard lock(handles.state->mutex);
    requested = request_next_wellbeing_page(handles.state->state);
  }
  // Done after the lock is released, and only when the state took the request.
  if (requested) core::kd_sockets::wake_ui();
}

// The row widget that shows item `item`, when it is mounted.
std::optional<vc::WidgetId> mounted_row(const vl::VirtualList& list, std::size_t item) {
  // Both ends of the mounted range are included.
  if (!list.mounted || item < list.mounted->first || item > list.mounted->last) return std::nullopt;
  // With rows 4 to 9 mounted, item 6 is entry 2. The entries can be fewer than the range, so the
  // position is checked before use.
  const std::size_t at = item - list.mounted->first;
  if (at >= list.mounted_rows.size()) return std::nullopt;
  return list.mounted_rows[at];
}

}  // namespace

void wellbeing_page_view_sync(vc::VantrelController& c, WellbeingPageViews& views,
                              const wb::WellbeingPageHandles& handles, languages::Language language) {
  auto& list = *views.list;
  // Runs before any patch, so that a patch cannot reach a card through a row that has gone.
  forget_unmounted_cards(*views.cards, list.mounted_rows);
  const bool busy = pages::wellbeing_controller::wellbeing_any_task_busy(handles);
  std::vector<std::size_t> visible;
  if (list.mounted) {
    for (std::uint64_t i = list.mounted->first; i <= list.mounted->last; ++i) visible.push_back(i);
  }
  std::optional<ListUpdate> update;
  std::vector<std::pair<std::size_t, HabitCardChild>> patches;
  std::optional<vl::StackMode> columns;
  bool refresh_due = false, has_more = false;
  {
    std::lock_guard lock(handles.state->mutex);
    const auto& s = handles.state->state;
    // Other sections leave this empty, which takes the columns away when it is handed to the list
    // view below.
    if (s.section == wb::WellbeingSection::Habits) columns = habit_columns(s.model.order.size());
    update = wellbeing_list_sync(s, views.synced, language, busy, visible);
    if (update && update->patch) {
      for (std::size_t row : update->card_rows) {
        // Row 0 is the banner, so row 1 is the first habit. A row of 0 among the card rows would
        // wrap around here.
        const std::string& habit = s.model.order[row - 1];
        patches.emplace_back(row, HabitCardChild{habit, build_habit_cards(s, habit, true, language)});
      }
    }
    // A habit the detail page waits for is part of the reload the pull asked
    // for, unless loading failed: the pull must not spin until a retry.
    const bool detail_awaited = s.detail_target && !s.detail_loaded && s.error_text.empty();
    refresh_due = !busy && !s.refresh_wanted && !detail_awaited;
    has_more = wellbeing_list_has_more(s);
  }
  if (refresh_due) {
    std::shared_ptr<std::atomic<bool>> done;
    {
      std::lock_guard lock(*views.refresh_mutex);
      // The flag is taken out of the cell, so a pull is ended once; without a waiting pull it is
      // null.
      done = std::exchange(*views.refresh_done, nullptr);
    }
    if (done) done->store(true);
  }
  if (auto* view = vc::controller_widget_as<vl::VantrelListView>(c, views.list_view)) {
    if (view->set_stack_mode(std::move(columns))) {
      vc::controller_invalidate(c, views.list_view);
      vc::controller_mark_dirty(c, views.list_view);
    }
  }
  if (update) {
    // Reset only when something changed, so the counts of the last change stay readable through
    // quiet frames.
    views.cards_rebuilt = views.cards_patched = 0;
    if (update->patch) {
      for (auto& [item, card] : patches) {
        const auto row = mounted_row(list, item);
        const auto found = row ? views.cards->find(*row) : views.cards->end();
        // The card may have scrolled away or never been mounted; the row builder reads the current
        // state when it is next built.
        if (found == views.cards->end()) continue;
        switch (patch_habit_card(c, *row, found->second, card)) {
          case CardPatch::Remounted: ++views.cards_rebuilt; break;
          case CardPatch::Patched: ++views.cards_patched; break;
          case CardPatch::Unchanged: break;
        }
      }
    } else {
      // A full update does not touch single cards; it counts them as rebuilt and gives the list
      // its new count.
      views.cards_rebuilt = update->card_rows.size();
      list.set_count(update->count);
    }
    list.set_extents(std::move(update->heights));
    if (list.layout_dirty || list.rows_stale || list.extents_changed) {
      vc::controller_invalidate(c, views.list_view);
      vc::controller_mark_dirty(c, views.list_view);
    }
  }
  // Runs even without an update, since scrolling can raise a request while the page stays the
  // same.
  paging_step(views, handles, busy, has_more);
}

}  // namespace qim_app_shared::pages::wellbeing
