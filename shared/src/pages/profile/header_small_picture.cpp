#include "pages/profile/header_small_picture.h"

#include "core/kdSockets/client_task/task_slot.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/text_util.h"
#include "languages/ui_text.h"
#include "media_cdn/media_fetch.h"
#include "pages/profile/profile_picture_cache.h"
#include "pages/profile/profile_replies.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::profile {

namespace ks = core::kd_sockets;

std::vector<std::pair<std::string, std::string>> header_picture_headers(const ProfileImageSource& source) {
  std::vector<std::pair<std::string, std::string>> headers{{"Accept", "*/*"}};
  if (ks::is_blank(source.token)) return headers;
  const std::string name = ks::is_blank(source.token_header) ? kDefaultTokenHeader : source.token_header;
  // A name a reply may not choose (Host, Cookie, …) carries nothing.
  if (media_cdn::is_sendable_media_header(name)) headers.emplace_back(name, source.token);
  if (!ks::equals_ignore_ascii_case(source.token_header, "x-media-token")) headers.emplace_back("X-Media-Token", source.token);
  return headers;
}

void header_small_picture_changed(ProfileHandles& handles) {
  auto& cells = *handles.header_picture;
  std::lock_guard lock(cells.mutex);
  cells.stale = true;
  cells.failure_key.clear();
  cells.failure_time.reset();
}

void header_start_small_picture_download(ProfileHandles& handles) {
  auto& cells = *handles.header_picture;
  if (cells.slot->in_flight()) return;
  auto header = handles.header->header_snapshot();
  if (!header || !header->signed_in()) return;
  std::optional<core::user_profile::KeptSmallPicture> answer;
  {
    auto guard = core::kd_core::client_state_lock();
    if (guard->user_uuid != header->credentials[2]) return;
    answer = core::user_profile::session_small_picture(guard.session());
  }
  if (!answer) return;
  auto source = answer->source();
  if (!source) return;
  const std::string& user = header->credentials[2];
  if (user.empty()) return;
  const std::string key = profile_small_picture_key(user);
  const bool cached =
      handles.header->with_pictures([&](PictureCache& cache) { return picture_cache_contains(cache, key); });
  {
    std::lock_guard lock(cells.mutex);
    if (cached && !cells.stale) return;
    if (cells.failure_key == key && cells.failure_time) {
      const auto waited = std::chrono::duration_cast<std::chrono::seconds>(handles.utc_now() - *cells.failure_time);
      if (waited.count() < kHeaderPictureRetrySeconds) return;
    }
    cells.pending_key = key;
    cells.stale = false;
  }
  session_cache::ProfileImageDownload download{source->url, header_picture_headers(*source), key};
  // Refused only while a download runs; the pending key makes the next frame ask again.
  qim::ignore_result(client_task::launch_task(
      cells.slot, languages::ui_text(texts::additional::loading_profile_image),
      [download = std::move(download)] { return session_cache::profile_image_download(download); }));
}

bool header_take_small_picture_result(ProfileHandles& handles) {
  auto& cells = *handles.header_picture;
  auto result = cells.slot->take_result();
  if (!result) return false;
  if (*result) {
    auto [key, bytes] = std::move(**result);
    handles.header->with_pictures([&](PictureCache& cache) {
      auto image = decode_profile_image(bytes, image_bound(ProfileImageKind::Picture));
      picture_cache_store(cache, key, std::move(bytes), 0, nullptr);
      // The drawer shows the small picture under its own key.
      if (image) core::kd_core::picture_cache_insert(cache, key, std::move(image));
    });
    std::lock_guard lock(cells.mutex);
    cells.failure_key.clear();
    cells.failure_time.reset();
    cells.failure_text.clear();
  } else {
    std::lock_guard lock(cells.mutex);
    cells.failure_text = result->error();
    cells.failure_key = cells.pending_key;
    cells.failure_time = handles.utc_now();
  }
  return true;
}

}  // namespace qim_app_shared::pages::profile
