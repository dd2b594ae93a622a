/*
 * Turns a request for a page of a posts feed into one service call and maps the nested reply to
 * plain values. posts_list chooses the operation and sends offset and limit as decimal texts;
 * posts_call hands them to the horlane client; posts_page_from_reply walks the envelopes in p6.
 * The mapping does no network work and reads missing parts as empty text, so a short envelope does
 * not fail the page.
 */
#include "core/posts/client/posts_client.h"

#include "base/unicode_space.h"
#include "core/horlane/client.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::posts {

namespace ks = kd_sockets;

PostsClient posts_client(kd_core::SessionSnapshot session) { return {std::move(session), ks::backend_config()}; }

qim::Result<ks::RObj> posts_call(const PostsClient& client, const std::string& operation,
                                 std::vector<std::string> arguments) {
  // Checked before anything is sent, so a signed-out client makes no request.
  if (!client.session.signed_in()) return qim::fail("Posts client is not authenticated");
  // The posts operations follow the calendar service's plain request rules:
  // one post, no journal, the same reading of failures and rejected sessions.
  const horlane::HorlaneClient plain{client.session, std::nullopt, client.config};
  return horlane::horlane_call_once(plain, operation, std::move(arguments), {}, {});
}

namespace {

std::string trimmed(const std::vector<std::string>& list, std::size_t i) {
  return i < list.size() ? std::string(qim::trim_unicode_space(list[i])) : std::string();
}

// Both indexes are checked, the row here and the column in trimmed: with two rows in p4,
// cell(post, 3, 0) is empty.
std::string cell(const ks::RObj& post, std::size_t row, std::size_t i) {
  return row < post.p4.size() ? trimmed(post.p4[row], i) : std::string();
}

}  // namespace

Post post_from_envelope(const ks::RObj& post) {
  Post p;
  p.id = trimmed(post.p3, 1);
  p.text = trimmed(post.p3, 3);
  p.created = trimmed(post.p3, 4);
  p.author = cell(post, 3, 0);
  p.author_line = cell(post, 3, 1);
  p.likes = cell(post, 0, 0);
  p.support = cell(post, 0, 1);
  p.laugh = cell(post, 0, 2);
  p.comments = cell(post, 1, 0);
  p.impressions = cell(post, 1, 2);
  return p;
}

PostsPage posts_page_from_reply(const ks::RObj& reply, std::uint64_t offset, std::uint64_t limit) {
  PostsPage page;
  page.posts.reserve(reply.p6.size());
  for (const auto& post : reply.p6) page.posts.push_back(post_from_envelope(post));
  // A total above 64 bits also reads 0: "18446744073709551616" does, while the posts are still
  // returned.
  if (!reply.p3.empty()) page.total = ks::parse_unsigned_decimal(reply.p3[0]).value_or(0);
  // Offset and limit echo the request, so the posts vector may be shorter than limit.
  page.offset = offset;
  page.limit = limit;
  return page;
}

ks::ServiceResult<PostsPage> posts_list(const PostsClient& client, PostsFeed feed, std::uint64_t offset,
                                        std::uint64_t limit) {
  const char* operation = feed == PostsFeed::Following ? "API_PostsListFollowing" : "API_PostsListAll";
  auto reply = posts_call(client, operation, {std::to_string(offset), std::to_string(limit)});
  if (!reply) return tl::unexpected(ks::service_error(reply.error()));
  return posts_page_from_reply(*reply, offset, limit);
}

}  // namespace qim_app_shared::core::posts
