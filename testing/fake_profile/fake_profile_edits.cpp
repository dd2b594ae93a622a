#include "testing/fake_profile/fake_profile_edits.h"
#include "testing/fake_profile/fake_scripted_replies.h"

#include <deque>
#include <map>
#include <mutex>

namespace tavik::testing {

namespace {
constexpr const char* kOperations[] = {"API_ProfilePicEdit", "API_ProfileBannerEdit", "API_ProfilePicDelete",
                                       "API_ProfileBannerDelete"};
constexpr const char* kUploadPrefix = "/media-upload/";
// "/media-upload/<user>/<picture|banner>/signed-upload"
constexpr const char* kUploadLeaf = "signed-upload";
}  // namespace

struct FakeProfileEdits::Impl {
  mutable std::mutex mutex;
  FakeServer* server = nullptr;
  FakeOwnProfileService* profiles = nullptr;
  ScriptedReplies scripted;
  std::deque<int> put_statuses;
  std::vector<std::string> log;
  std::vector<FakeUpload> uploads;
  std::vector<std::string> banner_anchor;
  std::function<void(const std::string&)> push;

  FakeEnvelope answer(const std::string& op, const FakeEnvelope& e) {
    std::lock_guard lock(mutex);
    log.push_back(op);
    if (auto reply = take_scripted(scripted, op)) return *reply;
    if (e.p1.empty() || e.p2.empty()) return FakeEnvelope::failure(op, "Session required");
    const std::string user = e.p1;
    if (op == "API_ProfilePicEdit" || op == "API_ProfileBannerEdit") {
      const bool banner = op == "API_ProfileBannerEdit";
      if (banner) banner_anchor = e.p3;
      const std::string url =
          server->base_url() + kUploadPrefix + user + (banner ? "/banner/" : "/picture/") + kUploadLeaf +
                              "?signature=s3cr3t-sig";
      return FakeEnvelope::success(op, {url});
    }
    FakeOwnProfile p = profiles->profile(user);
    (op == "API_ProfilePicDelete" ? p.picture : p.banner).clear();
    profiles->set_profile(user, p);
    return FakeEnvelope::success(op);
  }

  HttpReply put(const HttpRequestRecord& r) {
    if (r.method != "PUT" || r.path.rfind(kUploadPrefix, 0) != 0) return HttpReply::json("", 405);
    std::string rest = r.path.substr(std::string(kUploadPrefix).size());
    rest = rest.substr(0, rest.rfind('/'));
    const auto slash = rest.rfind('/');
    if (slash == std::string::npos) return HttpReply::json("", 404);
    FakeUpload upload{rest.substr(0, slash), rest.substr(slash + 1) == "banner", r.header("content-type"), r.body};
    std::vector<std::string> events;
    std::vector<std::string> anchor;
    {
      std::lock_guard lock(mutex);
      anchor = banner_anchor;
      log.push_back("PUT " + r.path);
      uploads.push_back(upload);
      if (!put_statuses.empty()) {
        const int status = put_statuses.front();
        put_statuses.pop_front();
        return HttpReply::json("", status);
      }
    }
    FakeOwnProfile p = profiles->profile(upload.user);
    if (upload.banner) {
      p.banner = upload.body;
      if (anchor.size() == 2) {
        p.banner_anchor_x = anchor[0];
        p.banner_anchor_y = anchor[1];
      }
    } else {
      p.picture = upload.body;
    }
    profiles->set_profile(upload.user, p);
    const char* ops[] = {upload.banner ? "SAPI_ProfileBannerEdit" : "SAPI_ProfilePicEdit",
                         upload.banner ? nullptr : "SAPI_ProfileSmallPicEdit"};
    for (const char* op : ops) {
      if (op) events.push_back(profiles->push_event_json(op, upload.user, upload.user));
    }
    std::function<void(const std::string&)> sink;
    {
      std::lock_guard lock(mutex);
      sink = push;
    }
    if (sink) {
      for (const auto& event : events) sink(event);
    }
    HttpReply reply;
    reply.status = 204;
    return reply;
  }
};

FakeProfileEdits::FakeProfileEdits(FakeServer& server, FakeOwnProfileService& profiles)
    : m_impl(std::make_shared<Impl>()) {
  m_impl->server = &server;
  m_impl->profiles = &profiles;
  m_impl->push = [&server](const std::string& event) { server.ws_push_text(event); };
  std::weak_ptr<Impl> weak = m_impl;
  for (const char* op : kOperations) {
    server.route(std::string("/api/") + op, [weak, op](const HttpRequestRecord& r) {
      auto impl = weak.lock();
      auto e = FakeEnvelope::from_json(r.body);
      if (!impl || !e) return HttpReply::json("{}", 400);
      return HttpReply::json(impl->answer(op, *e).to_json());
    });
  }
  server.route_operation(kUploadLeaf, [weak](const HttpRequestRecord& r) {
    auto impl = weak.lock();
    return impl ? impl->put(r) : HttpReply::json("", 404);
  });
}

void FakeProfileEdits::script(const std::string& operation, FakeEnvelope reply) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->scripted[operation].push_back(std::move(reply));
}

void FakeProfileEdits::script_put_status(int status) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->put_statuses.push_back(status);
}

void FakeProfileEdits::set_push_sink(std::function<void(const std::string&)> sink) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->push = std::move(sink);
}

std::vector<std::string> FakeProfileEdits::log() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->log;
}

std::vector<FakeUpload> FakeProfileEdits::uploads() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->uploads;
}

std::vector<std::string> FakeProfileEdits::last_banner_anchor() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->banner_anchor;
}

}  // namespace tavik::testing
