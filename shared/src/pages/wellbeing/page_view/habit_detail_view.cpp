/*
 * Brings the habit detail's month grid in line with the page state each time it is called. The
 * frame step decides first: a closed page empties the body, a rebuild refills the scroller and its
 * error card, and any other frame just resizes the grid. The detail state remembers both widgets
 * by id, so a mounted scroller is used again. Input runs the other way: the scroller's callbacks
 * move the window or call a page action, and a later call draws the new month.
 */
#include "pages/wellbeing/page_view/habit_detail_view.h"

#include <algorithm>

#include "base/ymd_date.h"
#include "languages/translate.h"
#include "pages/wellbeing/habit_detail/habit_detail_step.h"
#include "pages/wellbeing/habit_detail/month_presentation.h"
#include "pages/wellbeing/habit_detail/month_window.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelCard/vantrel_card.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "wellbeing/widgets/month_scroller/month_scroller.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace wb = core::wellbeing;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using Scroller = vw::wellbeing::month_scroller::VantrelWellbeingMonthScroller;

void clear_body(vc::VantrelController& c, vw::WidgetId body) {
  for (auto child : vc::controller_children_of(c, body)) vc::controller_remove_subtree(c, child);
}

std::unique_ptr<Scroller> new_scroller(const std::shared_ptr<HabitDetailState>& state,
                                       const wb::WellbeingPageHandles& handles,
                                       const std::shared_ptr<const WellbeingPageActions>& actions,
                                       languages::Language language) {
  auto s = std::make_unique<Scroller>();
  s->weekday_labels = month_weekday_labels(language);
  // The callbacks hold the state weakly, so a scroller does not keep a closed habit alive; a late
  // tap finds no state and does nothing.
  std::weak_ptr<HabitDetailState> weak = state;
  s->on_day = [weak, actions](const std::string& date) {
    auto st = weak.lock();
    if (st && day_opens_checkin(*st, date) && actions->open_checkin) actions->open_checkin(st->habit_uuid, date);
  };
  // The month title opens the date dialog at the shown month's first day.
  s->on_title = [weak, handles, actions] {
    auto st = weak.lock();
    const auto from = st ? qim::parse_ymd(st->window_from) : std::nullopt;
    if (!from || !actions->pick_date) return;
    // The date may be picked after the page has closed, so the answer looks the state up again and
    // does not hold on to it while the dialog is open.
    actions->pick_date(st->title, static_cast<int>(from->year()), static_cast<unsigned>(from->month()),
                       static_cast<unsigned>(from->day()),
                       [weak, handles](std::int32_t year, std::uint32_t month, std::uint32_t day) {
                         if (auto picked = weak.lock()) month_picked(handles, *picked, year, month, day);
                       });
  };
  s->on_edge = [weak, handles](bool later) {
    auto st = weak.lock();
    if (!st) return;
    // step_month gives no value when there is no month to go to, and the window then stays where
    // it is.
    if (auto month = step_month(st->window_from, st->start_date, st->today, later)) show_month_of(handles, *st, *month);
  };
  return s;
}

}  // namespace

float month_grid_height(float width_px) {
  // A fixed 80 plus six cells of 46 to 76 pixels. At width 390 a cell is (390 - 40) / 7 = 50, so
  // the height is 380. Below 362 the cell stays at 46 (356 in all), and from 572 on at 76 (536).
  return 80.0f + 6.0f * std::clamp((std::min(width_px, 784.0f) - 24.0f - 16.0f) / 7.0f, 46.0f, 76.0f);
}

void show_habit_detail_page(const std::shared_ptr<HabitDetailPage>& page, vc::VantrelController& c, vw::WidgetId body,
                            float width_px, const wb::WellbeingPageHandles& handles,
                            std::shared_ptr<const WellbeingPageActions> actions, languages::Language language) {
  const DetailFrame frame = habit_detail_frame(*page, handles, language);
  if (frame == DetailFrame::Closed) {
    clear_body(c, body);
    return;
  }
  const auto state = page->state;
  Scroller* scroller = state->scroller_id ? vc::controller_widget_as<Scroller>(c, *state->scroller_id) : nullptr;
  bool created = false;
  if (!scroller) {
    // Clears whatever is still in the body, so the new scroller does not end up beside old
    // widgets. An error card goes with it, so its id must be dropped too, or the removal further
    // down would use a stale one.
    clear_body(c, body);
    state->error_card_id.reset();
    state->scroller_id = vc::controller_insert_child(c, body, {}, {}, new_scroller(state, handles, actions, language));
    scroller = vc::controller_widget_as<Scroller>(c, *state->scroller_id);
    // A new scroller is still empty and must be filled even when the frame asks for no rebuild.
    created = true;
  }
  vc::LayoutProps size;
  size.max_width = 760;
  size.min_height = size.max_height = month_grid_height(width_px);
  // Set before the early return, because the width can change without a rebuild.
  vc::controller_set_layout_props(c, *state->scroller_id, size);
  if (frame != DetailFrame::Rebuild && !created) return;

  std::optional<vw::wellbeing::month_scroller::MonthPage> month;
  {
    // The lock covers just the reading of the shared model. The month is built as a value, so the
    // widgets are changed after the lock is released.
    std::lock_guard lock(handles.state->mutex);
    const MonthSource source{state->habit_uuid, state->window_from, state->today, state->start_date,
                             state->detail ? &state->detail->cells : nullptr};
    month = month_presentation(source, handles.state->state.model, language);
  }
  // The scroller holds at most one month, hence index 0 as the current one; if none could be
  // built, it stays empty.
  scroller->months.clear();
  if (month) scroller->months.push_back(std::move(*month));
  scroller->weekday_labels = month_weekday_labels(language);
  scroller->selected_date = state->today;
  scroller->current_month = 0;
  if (!scroller->colours || *scroller->colours != state->palette) scroller->colours = state->palette;
  // Asks the same step_month as the edge callback, so an edge is offered only when there is a
  // month behind it.
  scroller->can_load_earlier = step_month(state->window_from, state->start_date, state->today, false).has_value();
  scroller->can_load_later = step_month(state->window_from, state->start_date, state->today, true).has_value();
  vc::controller_invalidate(c, *state->scroller_id);

  // The old card goes first on each rebuild, so a repeated error does not stack cards and a cured
  // one leaves none behind.
  if (state->error_card_id) vc::controller_remove_subtree(c, *state->error_card_id);
  state->error_card_id.reset();
  if (detail_error_shown(*state)) {
    const auto& theme = qim::vantrel_theme::theme();
    auto card = std::make_unique<vw::vantrel_card::VantrelCard>();
    card->decoration.fill = theme.surface_fill;
    card->decoration.decoration = vw::WidgetDecoration::uniform(theme.surface_border, 1.0f, theme.corner_radius);
    card->radii = {theme.corner_radius, theme.corner_radius, theme.corner_radius, theme.corner_radius};
    card->padding = {12, 12, 8, 8};
    vc::LayoutProps fixed;
    fixed.min_height = fixed.max_height = 56;
    state->error_card_id = vc::controller_insert_child(c, body, {}, fixed, std::move(card));
    auto text = std::make_unique<vw::vantrel_text::VantrelText>(
        std::string(languages::translate(language, texts::wellbeing::error_loading)));
    text->font_size = 14;
    text->line_height = 16.8f;
    text->colour = theme.text_colour;
    vc::controller_insert_child(c, *state->error_card_id, {}, {}, std::move(text));
  }
  // Reached only once the month and the error card are in place; closed frames and mere resizes
  // return earlier.
  habit_detail_built(*state, language);
}

}  // namespace qim_app_shared::pages::wellbeing
