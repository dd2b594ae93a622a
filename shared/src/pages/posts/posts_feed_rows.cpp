/*
 * Turns one feed's cached posts and status into the rows of its list. posts_page_sync copies the
 * status and the cache's figures under their own locks and compares them with the PostsListSync of
 * the last rebuild. When any differ, it removes the list's children and mounts the header, one
 * card per post and the trailing row again. The three text functions build their lines from their
 * arguments and the current language, without touching page state.
 */
#include "pages/posts/posts_feed_rows.h"

#include <algorithm>
#include <cstdint>

#include "core/kdSockets/text_util.h"
#include "languages/placeholders.h"
#include "languages/translate_count.h"
#include "languages/ui_text.h"
#include "pages/notifications/list_rows.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelCard/vantrel_card.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::posts {

namespace ks = core::kd_sockets;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;

namespace {

std::unique_ptr<vw::vantrel_text::VantrelText> text_widget(std::string text, float size, float line_height) {
  auto t = notifications::list_text(std::move(text), size, line_height, qim::vantrel_theme::theme().text_colour);
  t->wrap = true;
  return t;
}

// The equal minimum and maximum fix the row's height, so rows keep their size whatever the length
// of their text.
void mount_row(vc::VantrelController& c, vc::WidgetId list, float height, std::unique_ptr<vw::VantrelWidget> widget,
               std::unique_ptr<vw::VantrelWidget> child) {
  vc::LayoutProps props;
  props.min_height = props.max_height = height;
  const auto id = vc::controller_insert_child(c, list, {}, props, std::move(widget));
  // A card places only flexing children, over its padded area.
  vc::LayoutProps fill;
  fill.flex = 1.0f;
  if (child) vc::controller_insert_child(c, id, {}, fill, std::move(child));
}

std::unique_ptr<vw::vantrel_card::VantrelCard> card() {
  auto card = std::make_unique<vw::vantrel_card::VantrelCard>();
  card->decoration = vw::surface_style_from_theme();
  card->padding = {12, 12, 10, 10};
  return card;
}

}  // namespace

// Blank counts keep their label and the space after it, so two blank ones read "Likes   Support "
// with three spaces between. The id line appears when either the id or the creation time is set,
// and the blank one still shows its label.
std::string posts_post_card_text(const Post& post) {
  std::string out = post.author.empty() ? languages::ui_text(texts::program::unknown_author) : post.author;
  if (!post.author_line.empty()) out += "\n" + post.author_line;
  out += "\n" + (post.text.empty() ? std::string("[No post text]") : post.text);
  const auto count = [](languages::TextId label, const std::string& value) {
    return languages::ui_text(label) + " " + value;
  };
  out += "\n" + count(texts::program::likes, post.likes) + "  " + count(texts::program::support, post.support) +
         "  " + count(texts::program::laugh, post.laugh) + "  " + count(texts::program::comments, post.comments) +
         "  " + count(texts::program::impressions, post.impressions);
  if (!post.id.empty() || !post.created.empty()) {
    out += "\n" + languages::ui_text(texts::program::post) + " " + post.id + "  " +
           languages::ui_text(texts::program::created) + " " + post.created;
  }
  return out;
}

// The total alone picks the branch: with a total of 0 the line depends on in_flight and the count
// is not shown.
std::string posts_header_text(const std::string& status, std::uint64_t count, std::uint64_t total, bool in_flight) {
  std::string line;
  if (total > 0) {
    // The posts are counted by the total, the number before the word.
    const auto total_count = static_cast<std::int64_t>(std::min<std::uint64_t>(total, INT64_MAX));
    // One placeholder takes both numbers as a single text: 20 of 21 fills in "20/21". The clamp
    // above affects only the choice of the word's form, since the printed total is the full
    // unsigned value.
    line = languages::fill_placeholders(
        std::string(languages::translate_count(languages::frame_language(), texts::program::loaded_posts, total_count)),
        {std::to_string(count) + "/" + std::to_string(total)});
  } else {
    line = in_flight ? languages::ui_text(texts::program::loading_feed)
                     : languages::ui_text(texts::program::no_posts_loaded_yet);
  }
  return status + "\n" + line;
}

// in_flight is tested first, so an empty feed whose load is still running is not called empty.
// Posts with no load running need no trailing row.
std::optional<std::string> posts_trailing_text(std::uint64_t count, bool in_flight) {
  if (in_flight)
    return count > 0 ? languages::ui_text(texts::program::loading_more_posts)
                     : languages::ui_text(texts::program::loading_posts);
  if (count == 0) return languages::ui_text(texts::program::no_posts_in_this);
  return std::nullopt;
}

std::size_t posts_page_sync(PostsPageState& page, vc::VantrelController& c, vc::WidgetId list, PostsFeed feed,
                            PostsListSync& sync) {
  const std::size_t i = std::size_t(feed);
  const bool in_flight = page.slots[i]->in_flight();
  std::string status;
  {
    std::lock_guard lock(page.status->mutex);
    status = page.status->status[i];
  }
  std::uint64_t total = 0, revision = 0;
  std::size_t count = 0;
  {
    std::lock_guard lock(page.caches->mutex);
    const auto& cache = page.caches->feeds[i];
    count = cache.posts.size();
    total = cache.total;
    revision = cache.revision;
  }
  // The revision catches what the other figures miss: a reload that swaps 20 posts for 20 others
  // under the same total changes nothing else here. The built flag forces the first build even
  // when all values equal the defaults.
  if (sync.built && sync.status == status && sync.in_flight == in_flight && sync.count == count &&
      sync.total == total && sync.revision == revision) {
    return 0;
  }
  // The posts are copied only once a rebuild is certain, so an unchanged frame does not copy the
  // vector. If the cache moves between the two locks, sync keeps the older revision and the next
  // call rebuilds again.
  std::vector<Post> posts;
  {
    std::lock_guard lock(page.caches->mutex);
    posts = page.caches->feeds[i].posts;
  }
  for (const auto child : vc::controller_children_of(c, list)) vc::controller_remove_subtree(c, child);
  mount_row(c, list, 72, card(), text_widget(posts_header_text(status, posts.size(), total, in_flight), 12, 16));
  for (const auto& post : posts) mount_row(c, list, 164, card(), text_widget(posts_post_card_text(post), 13, 18));
  std::size_t rows = 1 + posts.size();
  if (auto trailing = posts_trailing_text(posts.size(), in_flight)) {
    // The lists' own status rows: a taller one says the feed is empty.
    const bool empty_feed = posts.empty() && !in_flight;
    auto row = empty_feed ? notifications::list_message_row(std::move(*trailing))
                          : notifications::list_status_row(std::move(*trailing));
    vc::controller_insert_child(c, list, {}, row.props, std::move(row.row));
    ++rows;
  }
  // The right side is evaluated before the assignment, so the old rows_rebuilt is still there to
  // add to. A header, 20 posts and no trailing row add 21.
  sync = PostsListSync{status, in_flight, count, total, revision, true, sync.rows_rebuilt + rows};
  return rows;
}

}  // namespace qim_app_shared::pages::posts
