#include "testing/fake_profile/fake_own_profile.h"
#include "testing/fake_profile/fake_scripted_replies.h"

#include <nlohmann/json.hpp>

namespace tavik::testing {

namespace {
constexpr const char* kOperations[] = {"API_ProfileAll",       "API_ProfilePic",     "API_ProfileBanner",
                                       "API_ProfileBasic",     "API_ProfileBasicEdit", "API_ProfileBioEdit",
                                       "API_ProfileSmallPic",  "API_PublicIdentity", "API_GetConfig"};
constexpr std::size_t kOversizedBytes = (16u << 20) + 1;

std::string absent_mark(const std::string& text) { return text.empty() ? "|#|" : text; }
}  // namespace

struct FakeOwnProfileService::Impl {
  mutable std::mutex mutex;
  std::string base;
  std::string token;
  std::map<std::string, FakeOwnProfile> profiles;
  ScriptedReplies scripted;
  std::vector<std::string> log;
  FakeMediaMode media_mode = FakeMediaMode::Normal;
  std::function<bool(const std::string&, const std::string&)> session_check;

  std::string url(const std::string& user, bool banner) const {
    return base + "/media/" + user + (banner ? "/banner" : "/picture");
  }

  FakeTexts basic(const FakeOwnProfile& p) const {
    return {p.handle.empty() ? "" : "@" + p.handle, p.display_name, "", absent_mark(p.headline),
            absent_mark(p.public_email), absent_mark(p.telephone), absent_mark(p.website), "", "",
            absent_mark(p.extra_text)};
  }

  FakeEnvelope answer(const std::string& op, const FakeEnvelope& e) {
    std::lock_guard lock(mutex);
    log.push_back(op);
    if (auto reply = take_scripted(scripted, op)) return *reply;
    if (e.p1.empty() || e.p2.empty() || (session_check && !session_check(e.p1, e.p2))) {
      return FakeEnvelope::failure(op, "Session required");
    }
    FakeOwnProfile& p = profiles[e.p1];
    const std::string user = e.p1;
    if (op == "API_ProfileAll") {
      FakeRows p4(4);
      if (p.media_in_whole_profile && !p.picture.empty()) p4[0] = {url(user, false), token, "x-tavik-token"};
      if (p.media_in_whole_profile && !p.banner.empty()) {
        p4[1] = {url(user, true), token, "x-tavik-token", p.banner_anchor_x, p.banner_anchor_y};
      }
      p4[3] = {absent_mark(p.description)};
      return FakeEnvelope::success(op, basic(p), p4);
    }
    // The drawer header's profile load: the public identity names the user.
    if (op == "API_PublicIdentity") return FakeEnvelope::success(op, {user, p.handle, p.display_name, "1", "complete"});
    if (op == "API_GetConfig") return FakeEnvelope::success(op, {"v1", "media", "profile"});
    // The drawer header's small picture is the profile picture at its own size.
    if (op == "API_ProfilePic" || op == "API_ProfileSmallPic") {
      if (p.picture.empty()) return FakeEnvelope::success(op, {"", "", ""});
      return FakeEnvelope::success(op, {token, "x-tavik-token", url(user, false)});
    }
    if (op == "API_ProfileBanner") {
      if (p.banner.empty()) return FakeEnvelope::success(op, {"0.5", "0.5", ""});
      return FakeEnvelope::success(op, {p.banner_anchor_x, p.banner_anchor_y, url(user, true)},
                                   {{token, "x-tavik-token"}});
    }
    if (op == "API_ProfileBasic") return FakeEnvelope::success(op, basic(p));
    if (op == "API_ProfileBasicEdit") {
      if (e.p3.size() != 7) return FakeEnvelope::failure(op, "Bad request");
      p.headline = e.p3[2];
      p.public_email = e.p3[3];
      p.telephone = e.p3[4];
      p.website = e.p3[5];
      p.extra_text = e.p3[6];
      return FakeEnvelope::success(op);
    }
    if (op == "API_ProfileBioEdit") {
      if (e.p3.size() != 1) return FakeEnvelope::failure(op, "Bad request");
      p.description = e.p3[0];
      return FakeEnvelope::success(op);
    }
    return FakeEnvelope::failure(op, "Unknown operation");
  }

  HttpReply media(const HttpRequestRecord& r) {
    std::lock_guard lock(mutex);
    const std::string given = r.header("x-tavik-token");
    log.push_back("GET " + r.path + " x-tavik-token=" + given);
    // "/media/<user>/<picture|banner>"
    const std::string rest = r.path.substr(std::string("/media/").size());
    const auto slash = rest.rfind('/');
    if (slash == std::string::npos) return HttpReply::json("", 404);
    const std::string user = rest.substr(0, slash);
    const bool banner = rest.substr(slash + 1) == "banner";
    auto found = profiles.find(user);
    if (given != token) return HttpReply::json("", 403);
    if (found == profiles.end()) return HttpReply::json("", 404);
    HttpReply reply;
    reply.content_type = "application/octet-stream";
    if (media_mode == FakeMediaMode::Empty) return reply;
    if (media_mode == FakeMediaMode::Oversized) {
      reply.body.assign(kOversizedBytes, 'x');
      return reply;
    }
    reply.body = banner ? found->second.banner : found->second.picture;
    if (reply.body.empty()) reply.status = 404;
    return reply;
  }
};

FakeOwnProfileService::FakeOwnProfileService(FakeServer& server, std::string media_token)
    : m_impl(std::make_shared<Impl>()) {
  m_impl->base = server.base_url();
  m_impl->token = std::move(media_token);
  std::weak_ptr<Impl> weak = m_impl;
  for (const char* op : kOperations) {
    server.route(std::string("/api/") + op, [weak, op](const HttpRequestRecord& r) {
      auto impl = weak.lock();
      auto e = FakeEnvelope::from_json(r.body);
      if (!impl || !e) return HttpReply::json("{}", 400);
      return HttpReply::json(impl->answer(op, *e).to_json());
    });
  }
  m_server = &server;
}

void FakeOwnProfileService::set_profile(const std::string& user_uuid, FakeOwnProfile profile) {
  {
    std::lock_guard lock(m_impl->mutex);
    m_impl->profiles[user_uuid] = std::move(profile);
  }
  std::weak_ptr<Impl> weak = m_impl;
  for (const char* kind : {"/picture", "/banner"}) {
    m_server->route("/media/" + user_uuid + kind, [weak](const HttpRequestRecord& r) {
      auto impl = weak.lock();
      return impl ? impl->media(r) : HttpReply::json("", 404);
    });
  }
}

FakeOwnProfile FakeOwnProfileService::profile(const std::string& user_uuid) const {
  std::lock_guard lock(m_impl->mutex);
  auto found = m_impl->profiles.find(user_uuid);
  return found == m_impl->profiles.end() ? FakeOwnProfile{} : found->second;
}

void FakeOwnProfileService::script(const std::string& operation, FakeEnvelope reply) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->scripted[operation].push_back(std::move(reply));
}

void FakeOwnProfileService::set_session_check(std::function<bool(const std::string&, const std::string&)> check) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->session_check = std::move(check);
}

void FakeOwnProfileService::set_media_mode(FakeMediaMode mode) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->media_mode = mode;
}

std::vector<std::string> FakeOwnProfileService::log() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->log;
}

void FakeOwnProfileService::clear_log() {
  std::lock_guard lock(m_impl->mutex);
  m_impl->log.clear();
}

std::string FakeOwnProfileService::media_url(const std::string& user_uuid, bool banner) const {
  return m_impl->url(user_uuid, banner);
}

FakeEnvelope FakeOwnProfileService::push_envelope(const std::string& operation, const std::string& user_uuid) const {
  std::lock_guard lock(m_impl->mutex);
  FakeEnvelope e;
  e.req = operation;
  e.p1 = "Success";
  const FakeOwnProfile p = m_impl->profiles.count(user_uuid) ? m_impl->profiles.at(user_uuid) : FakeOwnProfile{};
  if (operation == "SAPI_ProfilePicEdit") {
    e.p2 = m_impl->url(user_uuid, false);
    e.p4 = {{m_impl->token, "x-tavik-token"}};
  } else if (operation == "SAPI_ProfileBannerEdit") {
    e.p2 = m_impl->url(user_uuid, true);
    e.p3 = {p.banner_anchor_x, p.banner_anchor_y};
    e.p4 = {{m_impl->token, "x-tavik-token"}};
  } else if (operation == "SAPI_ProfileSmallPicEdit") {
    e.p2 = m_impl->url(user_uuid, false);
    e.p3 = {m_impl->token, "x-tavik-token"};
  }
  return e;
}

std::string FakeOwnProfileService::push_event_json(const std::string& operation, const std::string& user_uuid,
                                                   const std::string& actor) const {
  nlohmann::json event;
  event["eventId"] = operation + "-" + user_uuid + "-" + std::to_string(log().size());
  event["apiCode"] = operation;
  event["actorUserId"] = actor;
  event["payload"] = nlohmann::json::parse(push_envelope(operation, user_uuid).to_json());
  return event.dump();
}

}  // namespace tavik::testing
