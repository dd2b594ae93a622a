#include "testing/fake_profile/fake_posts.h"
#include "testing/fake_profile/fake_scripted_replies.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>

namespace tavik::testing {

namespace {
constexpr const char* kFeeds[] = {"API_PostsListAll", "API_PostsListFollowing"};

std::vector<FakeEnvelope> numbered(const std::string& prefix, int count) {
  std::vector<FakeEnvelope> out;
  for (int i = 0; i < count; ++i) {
    out.push_back(fake_post(prefix + std::to_string(i), "Post number " + std::to_string(i), "Author " + std::to_string(i % 5)));
  }
  return out;
}
}  // namespace

FakeEnvelope fake_post(const std::string& id, const std::string& text, const std::string& author) {
  FakeEnvelope post;
  post.p3 = {"post", id, "author-id", text, "2026-12-01T10:00:00Z"};
  post.p4 = {{"3", "1", "0"}, {"2", "0", "40"}, {}, {author, "Writes about calendars"}};
  return post;
}

struct FakePosts::Impl {
  mutable std::mutex mutex;
  std::map<std::string, std::vector<FakeEnvelope>> feeds;
  std::map<std::string, std::string> totals;
  ScriptedReplies scripted;
  std::map<std::string, std::vector<FakeTexts>> requests;

  FakeEnvelope answer(const std::string& op, const FakeEnvelope& e) {
    std::lock_guard lock(mutex);
    requests[op].push_back(e.p3);
    if (auto reply = take_scripted(scripted, op)) return *reply;
    if (e.p1.empty() || e.p2.empty()) return FakeEnvelope::failure(op, "Session required");
    const auto& feed = feeds[op];
    const std::size_t offset = e.p3.size() > 0 ? std::stoul("0" + e.p3[0]) : 0;
    const std::size_t limit = e.p3.size() > 1 ? std::stoul("0" + e.p3[1]) : 20;
    FakeEnvelope reply = FakeEnvelope::success(op);
    reply.p3 = {totals.count(op) ? totals[op] : std::to_string(feed.size())};
    for (std::size_t i = offset; i < feed.size() && i < offset + limit; ++i) reply.p6.push_back(feed[i]);
    return reply;
  }
};

FakePosts::FakePosts(FakeServer& server) : m_impl(std::make_shared<Impl>()) {
  m_impl->feeds["API_PostsListAll"] = numbered("all-", 45);
  auto following = numbered("follow-", 12);
  following[7].p3[1] = following[2].p3[1];
  m_impl->feeds["API_PostsListFollowing"] = std::move(following);
  std::weak_ptr<Impl> weak = m_impl;
  for (const char* op : kFeeds) {
    server.route(std::string("/api/") + op, [weak, op](const HttpRequestRecord& r) {
      auto impl = weak.lock();
      auto e = FakeEnvelope::from_json(r.body);
      if (!impl || !e) return HttpReply::json("{}", 400);
      return HttpReply::json(impl->answer(op, *e).to_json());
    });
  }
}

void FakePosts::set_feed(const std::string& operation, std::vector<FakeEnvelope> posts) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->feeds[operation] = std::move(posts);
}

void FakePosts::set_total_text(const std::string& operation, std::string total) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->totals[operation] = std::move(total);
}

void FakePosts::script(const std::string& operation, FakeEnvelope reply) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->scripted[operation].push_back(std::move(reply));
}

std::vector<FakeTexts> FakePosts::requests(const std::string& operation) const {
  std::lock_guard lock(m_impl->mutex);
  auto found = m_impl->requests.find(operation);
  return found == m_impl->requests.end() ? std::vector<FakeTexts>{} : found->second;
}

}  // namespace tavik::testing
