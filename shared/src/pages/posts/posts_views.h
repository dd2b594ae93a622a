#pragma once
// The posts page's widgets: a tab view with "All Posts" and "Following",
// each tab a list publishing its visible rows to its feed. Each frame the
// feeds follow the signed-in user, take their results, load, rebuild their
// rows when changed and load more when scrolled near the end.

#include <array>
#include <memory>

#include "pages/posts/posts_feed_rows.h"

namespace qim_app_shared::pages::posts {

struct PostsViews {
  qim::vantrel_controller::WidgetId tab_view = 0;
  std::array<qim::vantrel_controller::WidgetId, 2> lists{};
  std::array<PostsListSync, 2> rows;
  /// The selected tab, kept across rebuilt widgets.
  std::shared_ptr<std::size_t> selected_tab = std::make_shared<std::size_t>(0);
};

PostsViews posts_views_build(qim::vantrel_controller::VantrelController& c, qim::vantrel_controller::WidgetId parent,
                             PostsPageState& page, std::shared_ptr<std::size_t> selected_tab);
/// The page's step for one frame.
void posts_views_sync(qim::vantrel_controller::VantrelController& c, PostsViews& views, PostsPageState& page);

}  // namespace qim_app_shared::pages::posts
