#include "testing/fake_profile/fake_profile.h"

#include <map>
#include <mutex>
#include <set>

namespace tavik::testing {

struct FakeProfileService::Impl {
  std::mutex mutex;
  std::map<std::string, FakeProfile> profiles;
  std::set<std::string> failing;

  FakeEnvelope answer(const std::string& op, const FakeEnvelope& e) {
    std::lock_guard lock(mutex);
    if (failing.erase(op)) return FakeEnvelope::failure(op, "Scripted failure");
    if (e.p1.empty() || e.p2.empty()) return FakeEnvelope::failure(op, "Session required");
    const FakeProfile p = profiles[e.p1];
    if (op == "API_GetConfig") return FakeEnvelope::success(op, {"v1", "media.example", "profile"});
    if (op == "API_ProfileBasic") return FakeEnvelope::success(op, {p.name, "|#|", p.handle});
    if (op == "API_PublicIdentity") return FakeEnvelope::success(op, {e.p1, p.handle, p.name, "1", "complete"});
    return FakeEnvelope::success(op, {p.picture_token, "x-tavik-token", p.picture_url});
  }
};

FakeProfileService::FakeProfileService(FakeServer& server) : m_impl(std::make_shared<Impl>()) {
  std::weak_ptr<Impl> weak = m_impl;
  for (const char* op : {"API_GetConfig", "API_ProfileBasic", "API_PublicIdentity", "API_ProfileSmallPic"}) {
    server.route(std::string("/api/") + op, [weak, op](const HttpRequestRecord& r) {
      auto impl = weak.lock();
      auto e = FakeEnvelope::from_json(r.body);
      if (!impl || !e) return HttpReply::json("{}", 400);
      return HttpReply::json(impl->answer(op, *e).to_json());
    });
  }
}

void FakeProfileService::set_profile(const std::string& user_uuid, FakeProfile profile) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->profiles[user_uuid] = std::move(profile);
}

void FakeProfileService::fail_next(const std::string& operation) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->failing.insert(operation);
}

}  // namespace tavik::testing
