#include "testing/fake_profile/fake_peer_profiles.h"

#include <deque>
#include <map>
#include <mutex>

namespace tavik::testing {

namespace {
std::string absent_mark(const std::string& text) { return text.empty() ? "|#|" : text; }
}  // namespace

struct FakePeerProfiles::Impl {
  mutable std::mutex mutex;
  std::string base, token;
  std::map<std::string, FakePeer> peers;
  std::deque<FakeEnvelope> scripted;
  std::vector<FakeTexts> requests;

  FakeEnvelope answer(const FakeEnvelope& e) {
    std::lock_guard lock(mutex);
    requests.push_back(e.p3);
    if (!scripted.empty()) {
      FakeEnvelope reply = scripted.front();
      scripted.pop_front();
      return reply;
    }
    if (e.p1.empty() || e.p2.empty()) return FakeEnvelope::failure("API_PeerProfile", "Session required");
    if (e.p3.empty()) return FakeEnvelope::failure("API_PeerProfile", "Bad request");
    auto found = peers.find(e.p3[0]);
    if (found == peers.end()) return FakeEnvelope::failure("API_PeerProfile", "No such user");
    const FakePeer& p = found->second;
    const std::string media = base + "/peer-media/" + e.p3[0];
    return FakeEnvelope::success(
        "API_PeerProfile",
        {e.p3[0], absent_mark(p.display_name), "", absent_mark(p.headline), absent_mark(p.public_email),
         absent_mark(p.telephone), absent_mark(p.website), "", absent_mark(p.description), "",
         p.picture.empty() ? "" : media + "/picture", token, p.banner.empty() ? "" : media + "/banner", token,
         p.anchor_x, p.anchor_y});
  }

  HttpReply media(const HttpRequestRecord& r, const std::string& user, bool banner) {
    std::lock_guard lock(mutex);
    if (r.header("x-tavik-token") != token) return HttpReply::json("", 403);
    auto found = peers.find(user);
    if (found == peers.end()) return HttpReply::json("", 404);
    HttpReply reply;
    reply.content_type = "application/octet-stream";
    reply.body = banner ? found->second.banner : found->second.picture;
    if (reply.body.empty()) reply.status = 404;
    return reply;
  }
};

FakePeerProfiles::FakePeerProfiles(FakeServer& server, std::string media_token) : m_impl(std::make_shared<Impl>()) {
  m_impl->base = server.base_url();
  m_impl->token = std::move(media_token);
  std::weak_ptr<Impl> weak = m_impl;
  server.route("/api/API_PeerProfile", [weak](const HttpRequestRecord& r) {
    auto impl = weak.lock();
    auto e = FakeEnvelope::from_json(r.body);
    if (!impl || !e) return HttpReply::json("{}", 400);
    return HttpReply::json(impl->answer(*e).to_json());
  });
  m_server = &server;
}

void FakePeerProfiles::set_peer(const std::string& user_id, FakePeer peer) {
  {
    std::lock_guard lock(m_impl->mutex);
    m_impl->peers[user_id] = std::move(peer);
  }
  std::weak_ptr<Impl> weak = m_impl;
  for (const bool banner : {false, true}) {
    m_server->route("/peer-media/" + user_id + (banner ? "/banner" : "/picture"),
                    [weak, user_id, banner](const HttpRequestRecord& r) {
                      auto impl = weak.lock();
                      return impl ? impl->media(r, user_id, banner) : HttpReply::json("", 404);
                    });
  }
}

void FakePeerProfiles::script(FakeEnvelope reply) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->scripted.push_back(std::move(reply));
}

std::vector<FakeTexts> FakePeerProfiles::requests() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->requests;
}

}  // namespace tavik::testing
