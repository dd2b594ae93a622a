#pragma once
// The posts page's data: per feed a task slot loading one page of twenty,
// the posts loaded so far with the feed's total, the status line, whether
// the automatic first load was made, and the visible rows of its list.
// Everything follows the signed-in user: another user (or none) empties
// the feeds and starts them afresh.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/posts/client/posts_client.h"
#include "vantrel_widgets/vantrelListView/list_cells.h"

namespace qim_app_shared::pages::posts {

using core::posts::Post;
using core::posts::PostsFeed;
using qim::vantrel_widgets::vantrel_list_view::VisibleRange;

inline constexpr std::array<PostsFeed, 2> kPostsFeeds{PostsFeed::All, PostsFeed::Following};
/// A feed's status before its first load.
std::string waiting_for_data_text();

struct PostsFeedResult {
  core::posts::PostsPage page;
  std::uint64_t offset = 0;
  PostsFeed feed = PostsFeed::All;
};
/// A page, or why the service gave none.
using PostsFeedSlot = client_task::TaskSlot<core::kd_sockets::ServiceResult<PostsFeedResult>>;

struct PostsFeedCache {
  std::vector<Post> posts;
  std::uint64_t total = 0;
  /// Moves with every change of the posts or the total.
  std::uint64_t revision = 0;
};

struct PostsStatusCell {
  std::mutex mutex;
  std::string owner;
  std::array<std::string, 2> status{waiting_for_data_text(), waiting_for_data_text()};
  std::array<bool, 2> auto_load_started{};
  /// After a failed load or a page that added nothing, load-more waits
  /// until the list shows another range than this one.
  std::array<std::optional<std::optional<VisibleRange>>, 2> load_more_hold;
};

struct PostsCaches {
  std::mutex mutex;
  std::array<PostsFeedCache, 2> feeds;
};

struct PostsPageState {
  std::shared_ptr<PostsStatusCell> status = std::make_shared<PostsStatusCell>();
  std::array<std::shared_ptr<PostsFeedSlot>, 2> slots{std::make_shared<PostsFeedSlot>(),
                                                      std::make_shared<PostsFeedSlot>()};
  std::shared_ptr<PostsCaches> caches = std::make_shared<PostsCaches>();
  std::array<qim::vantrel_widgets::vantrel_list_view::RangeCells, 2> ranges;
};

/// Starts one load of twenty at `offset`; nothing while one runs.
qim::Result<void> posts_start_load(PostsPageState& page, PostsFeed feed, std::uint64_t offset);
void posts_task_reset(PostsFeedSlot& slot);
/// Takes a finished load into the feed's cache and status.
void posts_apply_result(PostsPageState& page, PostsFeed feed);
/// The first load of a signed-in feed with nothing cached, once per owner.
void posts_auto_load(PostsPageState& page, PostsFeed feed);
/// The next page once the list shows one of the last loaded posts.
void posts_load_more(PostsPageState& page, PostsFeed feed);
void posts_set_feed_status(PostsStatusCell& cell, PostsFeed feed, std::string text);
/// The owner changed (or the host resets the page): both feeds wait afresh.
void posts_reset(PostsPageState& page, std::string owner);
/// The frame's data steps while the page is shown, without the list rows.
void posts_page_data_step(PostsPageState& page);

}  // namespace qim_app_shared::pages::posts
