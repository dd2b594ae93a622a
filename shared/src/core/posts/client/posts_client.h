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

struct PostsPage {
  std::vector<kd_sockets::RObj> posts;
  std::uint64_t total = 0;
  std::uint64_t offset = 0;
  std::uint64_t limit = 0;
};

/// p6 as the posts, p3[0] as the total (digits with an optional "+"; anything else reads 0).
PostsPage posts_page_from_reply(kd_sockets::RObj reply, std::uint64_t offset, std::uint64_t limit);

}  // namespace qim_app_shared::core::posts
