#include "pages/profile/profile_upload_watch.h"

#include <condition_variable>

#include "core/kdCore/request/kd_request.h"
#include "pages/profile/network/profile_media.h"
#include "pages/profile/profile_picture_cache.h"
#include "pages/profile/profile_replies.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::profile {

namespace ks = core::kd_sockets;
namespace kc = core::kd_core;

namespace {

std::jthread wake_after(std::chrono::seconds wait) {
  return std::jthread([wait](std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any cv;
    std::unique_lock lock(mutex);
    if (!cv.wait_for(lock, stop, wait, [] { return false; }) && !stop.stop_requested()) ks::wake_ui();
  });
}

}  // namespace

void profile_upload_watch_start(ProfileHandles& handles, ProfileImageKind kind) {
  std::jthread old;
  {
    std::lock_guard lock(handles.upload_watch->mutex);
    handles.upload_watch->kind = kind;
    handles.upload_watch->since = handles.utc_now();
    old = std::exchange(handles.upload_watch->timer, wake_after(kUploadPushWait));
  }
}

void profile_upload_watch_clear(ProfileHandles& handles) {
  std::jthread old;
  std::lock_guard lock(handles.upload_watch->mutex);
  handles.upload_watch->kind.reset();
  old = std::exchange(handles.upload_watch->timer, std::jthread());
}

void profile_upload_watch_step(ProfileHandles& handles) {
  std::optional<ProfileImageKind> kind;
  std::chrono::system_clock::time_point since;
  {
    std::lock_guard lock(handles.upload_watch->mutex);
    kind = handles.upload_watch->kind;
    since = handles.upload_watch->since;
  }
  if (!kind) return;
  const bool busy = handles.state->with([&](ProfilePageFields& f) { return f.busy(*kind); });
  if (!busy) {
    profile_upload_watch_clear(handles);
    return;
  }
  if (handles.utc_now() - since < kUploadPushWait) return;
  if (handles.slot->busy()) return;
  auto session = kc::current_session_snapshot();
  if (!session.signed_in()) return;
  auto started =
      client_task::launch_task(handles.slot, languages::ui_text(texts::additional::loading_profile_image),
                               [session, kind = *kind]() -> client_task::TaskResult<ProfileTaskResult> {
                                 return profile_fetch_current_image(session, kind);
                               });
  if (started) profile_upload_watch_clear(handles);
}

ProfileTaskResult profile_fetch_current_image(const kc::SessionSnapshot& session, ProfileImageKind kind) {
  const bool picture = kind == ProfileImageKind::Picture;
  const std::string op = picture ? "API_ProfilePic" : "API_ProfileBanner";
  auto reply = ks::kd_request(session, ks::RObj{}, op);
  if (!reply) return {session.user_uuid, Failed{reply.error().message}};
  if (reply->req != op || reply->p1 != "Success") return {session.user_uuid, Failed{op + " failed"}};
  ImageDownloaded done;
  done.kind = kind;
  if (picture) {
    auto source = picture_source_from_reply(*reply);
    if (!source) return {session.user_uuid, Failed{op + " failed: no image"}};
    done.source = std::move(*source);
  } else {
    auto found = banner_source_from_reply(*reply);
    if (!found) return {session.user_uuid, Failed{op + " failed: no image"}};
    done.source = std::move(found->first);
    done.anchor = found->second;
  }
  auto bytes = profile_media_get(done.source);
  if (!bytes) return {session.user_uuid, Failed{bytes.error().message}};
  done.image = decode_profile_image(*bytes, image_bound(kind));
  done.bytes = std::move(*bytes);
  return {session.user_uuid, std::move(done)};
}

}  // namespace qim_app_shared::pages::profile
