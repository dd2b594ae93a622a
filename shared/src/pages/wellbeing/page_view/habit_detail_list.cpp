/*
 * Mounts the habit detail page's list and ties a pull on it to a reload. Both share a token: the
 * pull starts the refresh, and a later sync ends the pull once the token is done or the page has
 * closed.
 */
#include "pages/wellbeing/page_view/habit_detail_list.h"

#include "core/kdSockets/runtime_services.h"
#include "pages/wellbeing/habit_detail/habit_detail_step.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace vc = qim::vantrel_controller;
namespace vl = qim::vantrel_widgets::vantrel_list_view;

}  // namespace

HabitDetailList habit_detail_list_build(vc::VantrelController& c, vc::WidgetId parent,
                                        std::shared_ptr<HabitDetailPage> page,
                                        const core::wellbeing::WellbeingPageHandles& handles) {
  HabitDetailList list;
  auto view = std::make_unique<vl::VantrelListView>();
  view->padding = {12, 12, 12, 12};
  view->row_spacing = 12;
  // The callback shares the pull slot itself, so it still writes to the slot that sync reads after
  // `list` has been returned by value.
  view->enable_refresh(
      [page, handles, pull = list.pull](vl::DoneFlag done) {
        auto token = std::make_shared<RefreshToken>();
        *pull = DetailPull{std::move(done), token};
        // Comes after the slot is filled, because the token is moved away here.
        habit_detail_refresh(*page, handles, std::move(token));
        core::kd_sockets::wake_ui();
      },
      64, 112);
  vc::LayoutProps fill;
  fill.flex = 1;
  list.list_view = vc::controller_insert_child(c, parent, {}, fill, std::move(view));
  return list;
}

void habit_detail_list_sync(HabitDetailList& list, const HabitDetailPage& page) {
  auto& pull = *list.pull;
  if (!pull) return;
  // A closed page never ends its token: nothing will load for it.
  if (!pull->token->done && page.state) return;
  pull->done->store(true);
  pull.reset();
}

}  // namespace qim_app_shared::pages::wellbeing
