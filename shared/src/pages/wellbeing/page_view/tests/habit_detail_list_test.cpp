// The habit detail page's list on a real controller: a pull hands the page
// a reload token, and the pull ends once the page ends that token.

#include <gtest/gtest.h>

#include "pages/wellbeing/page_view/habit_detail_list.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace vc = qim::vantrel_controller;
namespace vl = qim::vantrel_widgets::vantrel_list_view;
namespace flex = qim::vantrel_widgets::vantrel_flex;

struct DetailList {
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({600, 800, 1.0f});
  core::wellbeing::WellbeingPageHandles handles;
  std::shared_ptr<HabitDetailPage> page = std::make_shared<HabitDetailPage>();
  HabitDetailList list;
  qim::vantrel_widgets::Instant now{};

  DetailList() {
    flex::FlexLayout stretch;
    stretch.cross_alignment = flex::CrossAlignment::Stretch;
    const auto root =
        vc::controller_insert_widget(*c, std::nullopt, {0, 0, 2, 2}, {}, std::make_unique<flex::VantrelColumn>(stretch));
    list = habit_detail_list_build(*c, root, page, handles);
    view().clock = [this] { return now; };
    vc::controller_ensure_layout(*c);
  }
  vl::VantrelListView& view() { return *vc::controller_widget_as<vl::VantrelListView>(*c, list.list_view); }
  void pull() {
    view().scroll_gesture_begin();
    vc::controller_scroll_widget(*c, list.list_view, -200 * 2.0f / 800);
    view().scroll_gesture_end(false, now);
    now += std::chrono::seconds(1);
    view().advance_animation(now, vc::controller_viewport(*c));
  }
};

TEST(HabitDetailList, APullEndsWhenThePageEndsItsReload) {
  DetailList d;
  // An open page whose reload cannot start here (its scope is another account's): the token waits.
  d.page->state = std::make_shared<HabitDetailState>();
  d.page->state->scope.owner_uuid = "someone-else";
  d.pull();
  ASSERT_TRUE(d.page->refresh_token);
  ASSERT_TRUE(*d.list.pull);
  const auto first = d.page->refresh_token;
  const auto first_done = (*d.list.pull)->done;
  habit_detail_list_sync(d.list, *d.page);
  EXPECT_FALSE(first_done->load()) << "the reload has not ended";

  first->done = true;  // the page's reload ended
  habit_detail_list_sync(d.list, *d.page);
  EXPECT_TRUE(first_done->load());
  EXPECT_FALSE(*d.list.pull);

  for (int i = 0; i < 2; ++i) {  // the list sees the end, then its indicator settles
    d.now += std::chrono::seconds(1);
    d.view().advance_animation(d.now, vc::controller_viewport(*d.c));
  }
  d.pull();
  ASSERT_TRUE(*d.list.pull) << "the list pulls again once the first pull ended";
  EXPECT_NE(d.page->refresh_token, first);
  EXPECT_NE((*d.list.pull)->done, first_done);
}

TEST(HabitDetailList, APullOnAClosedPageEndsAtOnce) {
  DetailList d;
  d.pull();
  ASSERT_TRUE(*d.list.pull);
  const auto done = (*d.list.pull)->done;
  habit_detail_list_sync(d.list, *d.page);
  EXPECT_TRUE(done->load());
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
