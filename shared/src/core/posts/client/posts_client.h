#pragma once
// The posts feeds' calls: the envelope is built from the session the
// loading task carries and posted once; the reply is handed back only when
// it is a success for that very operation, everything else becomes one
// sentence. A reply rejecting the session ends it. Blocking.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/robj.h"
#include "core/kdSockets/service_error.h"

namespace qim_app_shared::core::posts {

inline constexpr std::uint64_t kPostsPageSize = 20;

struct PostsClient {
  kd_core::SessionSnapshot session;
  std::shared_ptr<const kd_sockets::BackendConfig> config;
};

/// A client for `session` and the process's backend config.
PostsClient posts_client(kd_core::SessionSnapshot session);

qim::Result<kd_sockets::RObj> posts_call(const PostsClient& client, const std::string& operation,
                                         std::vector<std::string> arguments);

/// One post as a feed lists it, its texts trimmed; a count the service
/// leaves out is empty.
struct Post {
  std::string id, text, created;
  std::string author, author_line;
  std::string likes, support, laugh, comments, impressions;
  bool operator==(const Post&) const = default;
};

/// A post's envelope: p3 1 id, 3 text, 4 creation time; p4 row 0 likes,
/// support, laugh; row 1 comments, -, impressions; row 3 author and its
/// second line.
Post post_from_envelope(const kd_sockets::RObj& post);

struct PostsPage {
  std::vector<Post> posts;
  std::uint64_t total = 0;
  std::uint64_t offset = 0;
  std::uint64_t limit = 0;
};

/// The nested envelopes as the posts, the first text as the total (digits
/// with an optional "+"; anything else reads 0).
PostsPage posts_page_from_reply(const kd_sockets::RObj& reply, std::uint64_t offset, std::uint64_t limit);

enum class PostsFeed : std::uint8_t { All = 0, Following = 1 };

/// One page of `feed`, `limit` posts from `offset`.
kd_sockets::ServiceResult<PostsPage> posts_list(const PostsClient& client, PostsFeed feed, std::uint64_t offset,
                                                std::uint64_t limit);

}  // namespace qim_app_shared::core::posts
