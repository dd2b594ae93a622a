/*
 * Loads the two feeds page by page and keeps their caches and status lines. posts_page_data_step
 * resets everything when the user changes, then applies finished loads, then makes the first
 * automatic ones; posts_load_more is a separate step that needs the list's visible range. Loads
 * run as tasks that return a result through the feed's slot, and posts_apply_result is where it
 * enters the cache. The status cell and the caches have a mutex each, and no function here holds
 * both at once.
 */
#include "pages/posts/posts_feed_state.h"

#include <unordered_set>

#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/service_error.h"
#include "core/kdSockets/text_util.h"
#include "languages/placeholders.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::posts {

namespace ks = core::kd_sockets;

namespace {

std::size_t at(PostsFeed feed) { return std::size_t(feed); }

// Stores the current range even when there is none yet: the outer optional then says that a hold
// exists, the inner one that no range was known.
void hold_load_more(PostsPageState& page, PostsFeed feed) {
  const auto range = page.ranges[at(feed)].range->get();
  std::lock_guard lock(page.status->mutex);
  page.status->load_more_hold[at(feed)] = range;
}

}  // namespace

// Takes the cell's mutex itself, so a caller must not already hold it.
void posts_set_feed_status(PostsStatusCell& cell, PostsFeed feed, std::string text) {
  std::lock_guard lock(cell.mutex);
  cell.status[at(feed)] = std::move(text);
}

// Signed out, this fails before touching the slot. With a load already running it returns success
// without starting another, so success does not prove that a new load began.
qim::Result<void> posts_start_load(PostsPageState& page, PostsFeed feed, std::uint64_t offset) {
  auto session = core::kd_core::current_session_snapshot();
  if (!session.signed_in()) return qim::fail("Posts require a ready signed-in session.");
  auto& slot = page.slots[at(feed)];
  if (slot->in_flight()) return {};
  auto started = client_task::launch_task(
      slot,
      offset > 0 ? languages::ui_text(texts::program::loading_more_posts)
                 : languages::ui_text(texts::program::loading_posts),
      [session = std::move(session), offset,
       feed]() -> client_task::TaskResult<core::kd_sockets::ServiceResult<PostsFeedResult>> {
        auto listed = core::posts::posts_list(core::posts::posts_client(session), feed, offset,
                                              core::posts::kPostsPageSize);
        // A service error is wrapped as the task's value, not as a failure of the task, so the
        // reader has two layers to check.
        if (!listed) return core::kd_sockets::ServiceResult<PostsFeedResult>(tl::unexpected(listed.error()));
        return core::kd_sockets::ServiceResult<PostsFeedResult>(PostsFeedResult{std::move(*listed), offset, feed});
      });
  if (!started) return started;
  return {};
}

void posts_task_reset(PostsFeedSlot& slot) {
  if (slot.reset()) ks::wake_ui();
}

void posts_apply_result(PostsPageState& page, PostsFeed feed) {
  auto taken = page.slots[at(feed)]->take_result();
  if (!taken) return;
  // The outer check covers a task that failed, the inner one a service that refused. Either way
  // the cached posts stay, and the hold keeps posts_load_more from asking again on the next frame.
  if (!*taken || !taken->value()) {
    const std::string why = !*taken ? taken->error() : ks::service_error_text(taken->value().error());
    posts_set_feed_status(*page.status, feed, languages::ui_text(texts::program::failed_to_load_posts) + why);
    hold_load_more(page, feed);
    return;
  }
  PostsFeedResult& result = *taken->value();
  std::uint64_t appended = 0, count = 0, total = 0;
  {
    std::lock_guard lock(page.caches->mutex);
    auto& cache = page.caches->feeds[at(result.feed)];
    const std::uint64_t o = result.offset;
    // A page replaces whatever was cached from its offset on. With 40 posts cached, a page at
    // offset 20 keeps the first 20 and is appended after them; offset 0 starts the feed over.
    if (o == 0) {
      cache.posts.clear();
    } else if (o < cache.posts.size()) {
      cache.posts.resize(o);
    }
    std::unordered_set<std::string> ids;
    for (const auto& post : cache.posts) {
      if (!post.id.empty()) ids.insert(post.id);
    }
    const bool brought = !result.page.posts.empty();
    for (auto& post : result.page.posts) {
      // Drops posts already cached or repeated within the page. Posts without an id cannot be
      // compared, so they are appended.
      if (!post.id.empty() && !ids.insert(post.id).second) continue;
      cache.posts.push_back(std::move(post));
      ++appended;
    }
    const std::uint64_t n = cache.posts.size();
    // An empty page lowers the total to what is cached, which ends loading: 40 cached of 45
    // becomes 40 of 40, and posts_load_more then stops at n >= t. Otherwise the total is at least
    // n, even if the service reports less.
    cache.total = (brought || o < n) ? std::max(n, result.page.total) : n;
    ++cache.revision;
    count = n;
    total = cache.total;
  }
  if (appended == 0) hold_load_more(page, feed);
  if (total == 0) {
    posts_set_feed_status(*page.status, feed, languages::ui_text(texts::program::no_posts_returned));
  } else if (appended > 0) {
    posts_set_feed_status(*page.status, feed,
                          languages::fill_placeholders(languages::ui_text(texts::program::loaded_posts_of_total),
                                                       {std::to_string(count), std::to_string(total)}));
  } else {
    posts_set_feed_status(*page.status, feed,
                          languages::fill_placeholders(languages::ui_text(texts::program::reached_end_of_feed),
                                                       {std::to_string(count), std::to_string(total)}));
  }
}

void posts_auto_load(PostsPageState& page, PostsFeed feed) {
  if (page.slots[at(feed)]->in_flight()) return;
  if (!core::kd_core::current_session_snapshot().signed_in()) {
    posts_set_feed_status(*page.status, feed, languages::ui_text(texts::program::sign_in_to_load));
    return;
  }
  // Both parts must be zero: a feed with a known total but no posts does not count as empty here.
  bool empty = false;
  {
    std::lock_guard lock(page.caches->mutex);
    const auto& cache = page.caches->feeds[at(feed)];
    empty = cache.posts.empty() && cache.total == 0;
  }
  {
    std::lock_guard lock(page.status->mutex);
    // The flag is taken even when the cache already has posts. After a failed first load it stays
    // set, and posts_load_more leaves empty feeds alone, so these two do not retry until
    // posts_reset clears it.
    if (page.status->auto_load_started[at(feed)]) return;
    page.status->auto_load_started[at(feed)] = true;
  }
  if (!empty) return;
  posts_set_feed_status(*page.status, feed, languages::ui_text(texts::program::loading_posts));
  // A refusal is written to the feed's status by the load itself.
  qim::ignore_result(posts_start_load(page, feed, 0));
}

void posts_load_more(PostsPageState& page, PostsFeed feed) {
  if (page.slots[at(feed)]->in_flight() || !core::kd_core::current_session_snapshot().signed_in()) return;
  std::uint64_t n = 0, t = 0;
  {
    std::lock_guard lock(page.caches->mutex);
    n = page.caches->feeds[at(feed)].posts.size();
    t = page.caches->feeds[at(feed)].total;
  }
  if (n == 0 || n >= t) return;
  const auto range = page.ranges[at(feed)].range->get();
  // With 20 posts loaded the last visible index must exceed 16, so 17 is the first to load more.
  // Below four posts the subtraction would wrap around, so the limit is 0 instead.
  if (!range || range->last <= (n < 4 ? 0 : n - 4)) return;
  {
    std::lock_guard lock(page.status->mutex);
    auto& hold = page.status->load_more_hold[at(feed)];
    // The same range as at the failed or fruitless load means the list has not moved. Any other
    // range releases the hold.
    if (hold && *hold == range) return;
    hold.reset();
  }
  posts_set_feed_status(*page.status, feed,
                        languages::fill_placeholders(languages::ui_text(texts::program::loading_more_posts_loaded),
                                                     {std::to_string(n), std::to_string(t)}));
  // A refusal is written to the feed's status by the load itself.
  qim::ignore_result(posts_start_load(page, feed, n));
}

void posts_reset(PostsPageState& page, std::string owner) {
  {
    std::lock_guard lock(page.status->mutex);
    page.status->owner = std::move(owner);
    page.status->status = {waiting_for_data_text(), waiting_for_data_text()};
    page.status->auto_load_started = {};
    page.status->load_more_hold = {};
  }
  for (auto& slot : page.slots) posts_task_reset(*slot);
  std::lock_guard lock(page.caches->mutex);
  for (auto& cache : page.caches->feeds) {
    cache.posts.clear();
    cache.total = 0;
    // The revision goes up instead of back to 0, so that posts_page_sync cannot mistake the
    // emptied cache for one it has already drawn.
    ++cache.revision;
  }
}

// Being signed out counts as an empty user, so signing in, signing out and switching users all
// differ from the stored owner. The reset must come first, or a new user's step would start from
// the old user's flags and posts.
void posts_page_data_step(PostsPageState& page) {
  const auto session = core::kd_core::current_session_snapshot();
  const std::string user = session.signed_in() ? session.primary_login_identifier : std::string();
  bool changed = false;
  {
    std::lock_guard lock(page.status->mutex);
    changed = page.status->owner != user;
  }
  if (changed) posts_reset(page, user);
  for (const auto feed : kPostsFeeds) posts_apply_result(page, feed);
  for (const auto feed : kPostsFeeds) posts_auto_load(page, feed);
}

std::string waiting_for_data_text() { return languages::ui_text(texts::program::waiting_for_data); }

}  // namespace qim_app_shared::pages::posts
