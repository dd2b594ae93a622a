/*
 * Waits for the push that should follow an upload and fetches the image directly when it stays
 * away. Starting the watch records the kind and time and sets a timer that merely wakes the UI;
 * the step function does the checking and launches the fetch. The watch ends when the kind's busy
 * flag is clear or the fetch has started. One upload is watched at a time, so a new start replaces
 * the earlier one.
 */
#include "pages/profile/profile_upload_watch.h"

#include <condition_variable>

#include "core/user_profile/own_profile_service.h"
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
    // The predicate is constantly false, so the wait ends by timeout or by a stop request, and the
    // stop check tells them apart: a replaced timer exits without waking the UI.
    if (!cv.wait_for(lock, stop, wait, [] { return false; }) && !stop.stop_requested()) ks::wake_ui();
  });
}

}  // namespace

void profile_upload_watch_start(ProfileHandles& handles, ProfileImageKind kind) {
  // Declared outside the locked block, so the old timer thread is stopped and joined after the
  // mutex is released.
  std::jthread old;
  {
    std::lock_guard lock(handles.upload_watch->mutex);
    handles.upload_watch->kind = kind;
    handles.upload_watch->since = handles.utc_now();
    old = std::exchange(handles.upload_watch->timer, wake_after(kUploadPushWait));
  }
}

void profile_upload_watch_clear(ProfileHandles& handles) {
  // Declared before the lock, hence destroyed after it: the join happens with the mutex free.
  std::jthread old;
  std::lock_guard lock(handles.upload_watch->mutex);
  handles.upload_watch->kind.reset();
  old = std::exchange(handles.upload_watch->timer, std::jthread());
}

void profile_upload_watch_step(ProfileHandles& handles) {
  std::optional<ProfileImageKind> kind;
  std::chrono::system_clock::time_point since;
  {
    // Copied in a short scope, because the clear below locks this mutex again.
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
  // For an upload at 12:00:00, a step at 12:00:29 returns here and one at 12:00:30 goes on.
  if (handles.utc_now() - since < kUploadPushWait) return;
  if (handles.slot->busy()) return;
  auto session = kc::current_session_snapshot();
  if (!session.signed_in()) return;
  auto started =
      client_task::launch_task(handles.slot, languages::ui_text(texts::additional::loading_profile_image),
                               [session, kind = *kind]() -> client_task::TaskResult<ProfileTaskResult> {
                                 return profile_fetch_current_image(session, kind);
                               });
  // A refused launch keeps the watch, so a later step tries again.
  if (started) profile_upload_watch_clear(handles);
}

ProfileTaskResult profile_fetch_current_image(const kc::SessionSnapshot& session, ProfileImageKind kind) {
  namespace up = core::user_profile;
  // The service names no image yet: nothing to show, which the page reads
  // as the profile's own failure.
  const Failed none{{}, ks::ServiceError{ks::FailureCause::Unknown, std::nullopt, "the service named no image"}};
  ImageDownloaded done;
  done.kind = kind;
  if (kind == ProfileImageKind::Picture) {
    // Two layers: the outer result says whether the request worked, the inner optional whether an
    // image exists. Each outcome carries the session's user id, failures included.
    auto source = up::user_profile_picture(session);
    if (!source) return {session.user_uuid, Failed{{}, std::move(source.error())}};
    if (!*source) return {session.user_uuid, none};
    done.source = std::move(**source);
  } else {
    auto banner = up::user_profile_banner(session);
    if (!banner) return {session.user_uuid, Failed{{}, std::move(banner.error())}};
    if (!*banner) return {session.user_uuid, none};
    done.source = std::move((*banner)->source);
    // The banner brings its own anchor; a picture keeps the centre default.
    done.anchor = (*banner)->anchor;
  }
  auto bytes = profile_media_get(done.source);
  if (!bytes) return {session.user_uuid, Failed{{}, ks::service_error(bytes.error())}};
  // Decoded before the bytes are moved away; a null image still travels with its bytes.
  done.image = decode_profile_image(*bytes, image_bound(kind));
  done.bytes = std::move(*bytes);
  return {session.user_uuid, std::move(done)};
}

}  // namespace qim_app_shared::pages::profile
