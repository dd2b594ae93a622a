/*
 * Keeps the picture and banner of the loaded profile in step with downloads, deletions and pushes.
 * A push stores the new source and drops the old bytes; that gap is what the download start looks
 * for, and its task hands the fetched image back through the slot as a result to be applied. The
 * apply functions edit the fields under the page lock, copy the profile out and update the header
 * from that copy once the lock is free. Without a loaded profile, a deletion or push still reaches
 * the header.
 */
#include "pages/profile/profile_images.h"

#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/text_util.h"
#include "languages/translate.h"
#include "local_settings/settings_store.h"
#include "languages/ui_text.h"
#include "pages/profile/network/profile_media.h"
#include "pages/profile/profile_header_link.h"
#include "pages/profile/profile_picture_cache.h"
#include "pages/profile/profile_replies.h"
#include "pages/profile/profile_session_link.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::profile {

namespace ks = core::kd_sockets;

namespace {

// Copied out under the page lock, so the download task works on its own values and never reads the
// page fields.
struct Pick {
  ProfileImageKind kind;
  ProfileImageSource source;
  BannerAnchor anchor;
};

// After an image change the page keeps its owner and load mark; the texts
// being edited stay as they are.
void note_image_change(ProfilePageFields& f, const std::string& owner, std::string status) {
  f.owner_user_id = owner;
  f.load_requested = true;
  // This also raises the revision. Callers hold the page lock, so the new image fields and the new
  // revision become visible together.
  f.set_literal_status(std::move(status));
}

}  // namespace

qim::Result<void> profile_start_image_download(ProfileHandles& handles) {
  const auto status = handles.slot->task_status();
  if (status.in_flight || handles.slot->has_result()) return qim::fail("task already in progress");
  auto pick = handles.state->with([](ProfilePageFields& f) -> std::optional<Pick> {
    if (!f.loaded) return std::nullopt;
    const auto& l = *f.loaded;
    // One call fetches at most one image. With both missing, the first call picks the picture;
    // once its bytes are applied this test fails, and the next call goes on to the banner.
    if (l.picture_source && !ks::is_blank(l.picture_source->url) && !l.picture_bytes) {
      return Pick{ProfileImageKind::Picture, *l.picture_source, kCentreAnchor};
    }
    if (l.banner_source && !ks::is_blank(l.banner_source->url) && !l.banner_bytes) {
      return Pick{ProfileImageKind::Banner, *l.banner_source, l.banner_anchor};
    }
    return std::nullopt;
  });
  if (!pick) return {};
  const std::string owner = signed_in_user_id();
  return client_task::launch_task(handles.slot, ui_text(texts::additional::loading_profile_image),
                                  [pick = *pick, owner]() -> client_task::TaskResult<ProfileTaskResult> {
                                    auto bytes = profile_media_get(pick.source);
                                    // A failed fetch leaves the bytes missing, so the same source
                                    // still qualifies at a later start.
                                    if (!bytes) return ProfileTaskResult{owner, Failed{bytes.error().message}};
                                    ImageDownloaded done{pick.kind, pick.source, pick.anchor, {}, nullptr};
                                    // Decoding must come before the move below, which empties the
                                    // buffer. Bytes that do not decode are still delivered with a
                                    // null image, and having them stored keeps the image from
                                    // being picked again.
                                    done.image = decode_profile_image(*bytes, image_bound(pick.kind));
                                    done.bytes = std::move(*bytes);
                                    return ProfileTaskResult{owner, std::move(done)};
                                  });
}

void profile_apply_image_downloaded(ProfileHandles& handles, ImageDownloaded d) {
  // Read before the page lock is taken, because the lookup may take the client-state lock.
  const std::string owner = header_owner_id(handles);
  auto copy = handles.state->with([&](ProfilePageFields& f) -> std::optional<LoadedProfile> {
    if (!f.loaded) return std::nullopt;
    auto& l = *f.loaded;
    if (d.kind == ProfileImageKind::Picture) {
      l.picture_source = d.source;
      l.picture_bytes = d.bytes;
      l.picture_image = d.image;
    } else {
      l.banner_source = d.source;
      l.banner_bytes = d.bytes;
      l.banner_image = d.image;
      l.banner_anchor = d.anchor;
    }
    note_image_change(f, owner, ui_text(texts::additional::profile_image_updated));
    // Returns a copy of the whole profile; the decoded images in it are shared pointers.
    return l;
  });
  if (copy) profile_header_apply(handles, *copy);
  // Takes the page lock again, so it has to stay outside the block above: the mutex is not
  // recursive. It runs even when no profile is loaded, so the busy flag does not outlast the
  // download.
  profile_clear_image_busy(*handles.state, d.kind);
}

bool profile_apply_image_deleted(ProfileHandles& handles, ProfileImageKind kind) {
  if (kind == ProfileImageKind::Picture) {
    // The temporary guard is released at the end of this statement, before the header sync takes
    // the client-state lock itself.
    core::kd_core::client_state_lock()->profile_small_pic_reply.reset();
    sync_profile_header_from_session(handles);
  }
  const std::string owner = header_owner_id(handles);
  auto copy = handles.state->with([&](ProfilePageFields& f) -> std::optional<LoadedProfile> {
    if (!f.loaded) return std::nullopt;
    auto& l = *f.loaded;
    if (kind == ProfileImageKind::Banner) {
      // With the source gone as well as the bytes, the download start has nothing to pick for this
      // kind.
      l.banner_source.reset();
      l.banner_bytes.reset();
      l.banner_image.reset();
      l.banner_anchor = kCentreAnchor;
    } else {
      l.picture_source.reset();
      l.picture_bytes.reset();
      l.picture_image.reset();
    }
    note_image_change(f, owner, ui_text(texts::additional::profile_image_deleted));
    return l;
  });
  if (copy) {
    profile_header_apply(handles, *copy);
    profile_clear_image_busy(*handles.state, kind);
    return true;
  }
  const bool header = header_apply_image_change(handles, kind, std::nullopt, kCentreAnchor);
  // The clearing stands first so that it runs whatever the header answered; after a true `header`
  // the short circuit would skip it and leave the flag set.
  return profile_clear_image_busy(*handles.state, kind) || header;
}

bool profile_apply_image_push(ProfileHandles& handles, ProfileImageKind kind, std::optional<ProfileImageSource> source,
                              BannerAnchor anchor) {
  if (!source) return false;
  const std::string owner = header_owner_id(handles);
  auto copy = handles.state->with([&](ProfilePageFields& f) -> std::optional<LoadedProfile> {
    if (!f.loaded) return std::nullopt;
    auto& l = *f.loaded;
    if (kind == ProfileImageKind::Picture) {
      l.picture_source = *source;
      // Dropping the bytes is what makes the new source eligible for download. The busy flag is
      // left alone here and is cleared when the download is applied.
      l.picture_bytes.reset();
      l.picture_image.reset();
    } else {
      l.banner_source = *source;
      l.banner_bytes.reset();
      l.banner_image.reset();
      l.banner_anchor = anchor;
    }
    note_image_change(f, owner, ui_text(texts::additional::profile_image_updated));
    return l;
  });
  if (copy) {
    profile_header_apply(handles, *copy);
    return true;
  }
  return header_apply_image_change(handles, kind, std::move(source),
                                   kind == ProfileImageKind::Picture ? kCentreAnchor : anchor);
}

bool profile_dispatch_media_push(ProfileHandles& handles, core::user_profile::ProfileMediaPush change) {
  const bool applied = change.deleted
                           ? profile_apply_image_deleted(handles, change.kind)
                           : profile_apply_image_push(handles, change.kind, std::move(change.source), change.anchor);
  // A deletion gets past this point too: the removed image has no source left to fetch, but the
  // other one may still lack its bytes.
  if (!applied) return false;
  // Refused while another profile task runs, which the page already shows.
  qim::ignore_result(profile_start_image_download(handles));
  return true;
}

}  // namespace qim_app_shared::pages::profile
