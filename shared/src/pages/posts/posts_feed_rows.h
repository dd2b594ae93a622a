#pragma once
// One feed's list: a header card with the status and a count line, a card
// per loaded post, and a trailing line while loading or when empty. The
// rows are rebuilt only when what they show changed.

#include <cstdint>
#include <optional>
#include <string>

#include "pages/posts/posts_feed_state.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim_app_shared::pages::posts {

/// Author, second author line, text, counts, then id and creation time.
std::string posts_post_card_text(const Post& post);
/// The status, a line break and "Loaded N/T posts", "Loading feed..." or "No posts loaded yet".
std::string posts_header_text(const std::string& status, std::uint64_t count, std::uint64_t total, bool in_flight);
/// "Loading posts...", "Loading more posts...", "No posts in this feed." or none.
std::optional<std::string> posts_trailing_text(std::uint64_t count, bool in_flight);

/// What a feed's rows were last built from.
struct PostsListSync {
  std::string status;
  bool in_flight = false;
  std::uint64_t count = 0, total = 0, revision = 0;
  bool built = false;
  /// Rows mounted over the list's life (header, posts, trailing line).
  std::uint64_t rows_rebuilt = 0;
};

/// Rebuilds the rows under `list` when the feed's status, in-flight flag,
/// count, total or cache changed; returns the rows mounted this call.
std::size_t posts_page_sync(PostsPageState& page, qim::vantrel_controller::VantrelController& c,
                            qim::vantrel_controller::WidgetId list, PostsFeed feed, PostsListSync& sync);

}  // namespace qim_app_shared::pages::posts
