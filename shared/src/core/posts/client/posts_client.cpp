#include "core/posts/client/posts_client.h"

#include "core/horlane/client.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::posts {

namespace ks = kd_sockets;

PostsClient posts_client(kd_core::SessionSnapshot session) { return {std::move(session), ks::backend_config()}; }

qim::Result<ks::RObj> posts_call(const PostsClient& client, const std::string& operation,
                                 std::vector<std::string> arguments) {
  if (!client.session.signed_in()) return qim::fail("Posts client is not authenticated");
  // The posts operations follow the calendar service's plain request rules:
  // one post, no journal, the same reading of failures and rejected sessions.
  const horlane::HorlaneClient plain{client.session, std::nullopt, client.config};
  return horlane::horlane_call_once(plain, operation, std::move(arguments), {}, {});
}

PostsPage posts_page_from_reply(ks::RObj reply, std::uint64_t offset, std::uint64_t limit) {
  PostsPage page;
  page.posts = std::move(reply.p6);
  if (!reply.p3.empty()) page.total = ks::parse_unsigned_decimal(reply.p3[0]).value_or(0);
  page.offset = offset;
  page.limit = limit;
  return page;
}

}  // namespace qim_app_shared::core::posts
