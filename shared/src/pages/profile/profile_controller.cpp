/*
 * Keeps the own-profile page in step with the signed-in account and with the results of the
 * profile task slot. The per-frame update fills an empty page from the header's stored profile and
 * then starts one load; its result comes back through the slot and is applied in a later call. A
 * result is applied only if its owner is still the signed-in user. The page state is left and
 * entered again between steps, so the owner is checked anew before cached data is written.
 */
#include "pages/profile/profile_controller.h"

#include "core/kdCore/signed_in_session.h"
#include "pages/profile/header_small_picture.h"
#include "pages/profile/network/profile_load.h"
#include "pages/profile/profile_header_link.h"
#include "pages/profile/profile_images.h"
#include "pages/profile/profile_picture_cache.h"
#include "pages/profile/profile_session_link.h"
#include "pages/profile/profile_upload_watch.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::profile {

namespace kc = core::kd_core;

namespace {

// Replaces the whole state, so no rows, edits or flags of the previous account survive. The owner
// is set last because the assignment clears it.
void reset_for(ProfilePageFields& f, const std::string& owner) {
  f = ProfilePageFields{};
  f.owner_user_id = owner;
}

// The drawer's cached profile with its pictures from the cache.
LoadedProfile with_cached_pictures(ProfileHandles& handles, LoadedProfile profile, const std::string& user) {
  handles.header->with_pictures([&](PictureCache& cache) {
    const auto fill = [&](const std::string& key, ProfileImageKind kind, std::optional<std::string>& bytes,
                          SharedImage& image) {
      bytes = core::kd_core::picture_cache_get(cache, key);
      // Without cached bytes the decoded image is not looked up either, and the profile shows no
      // picture of that kind.
      if (!bytes) return;
      image = picture_cache_decoded(cache, key, image_bound(kind));
    };
    fill(profile_picture_key(user), ProfileImageKind::Picture, profile.picture_bytes, profile.picture_image);
    fill(profile_banner_key(user), ProfileImageKind::Banner, profile.banner_bytes, profile.banner_image);
  });
  return profile;
}

// Fields edited since the save copied the rows stay; the others take the
// confirmed values.
void merge_saved_rows(ProfilePageFields& f, const ProfileRows& confirmed) {
  // Starts from the confirmed rows and puts back the fields whose bit is set. With
  // typed_during_save at 5 (binary 101), fields 0 and 2 keep the page's text and the rest take the
  // saved values; the page then still counts as edited.
  ProfileRows rows = confirmed;
  for (std::size_t i = 0; i < kProfileFieldCount; ++i) {
    if (f.typed_during_save & (1u << i)) {
      const auto field = ProfileField(i);
      profile_field(rows, field) = profile_field(f.rows, field);
    }
  }
  f.rows = std::move(rows);
  f.edited = f.typed_during_save != 0;
}

}  // namespace

void profile_page_update(ProfileHandles& handles) {
  const auto session = kc::current_session_snapshot();
  if (!session.signed_in()) return;
  const std::string& owner = session.user_uuid;
  const bool empty = handles.state->with([&](ProfilePageFields& f) {
    if (f.owner_user_id != owner) reset_for(f, owner);
    return !f.loaded;
  });
  if (empty) {
    if (auto cached = header_profile_for_user(handles)) {
      auto profile = with_cached_pictures(handles, std::move(*cached), owner);
      handles.state->with([&](ProfilePageFields& f) {
        // The state was released while the cache was read, so the account may have changed or a
        // profile may have arrived; neither may be overwritten.
        if (f.owner_user_id != owner || f.loaded) return;
        f.rows = profile.rows;
        f.loaded = std::move(profile);
        f.set_translated_status(texts::profile::profile_loaded_from_session);
      });
    }
  }
  const bool start = handles.state->with([&](ProfilePageFields& f) {
    if (f.owner_user_id != owner) {
      reset_for(f, owner);
    } else if (f.load_requested) {
      // A start refused while the previous account's task ran is retried
      // once the slot is free.
      if (!f.load_start_refused || handles.slot->in_flight()) return false;
    }
    // This flag keeps the per-frame call from starting a load each frame. It is set before the
    // start, and a refusal is recorded separately below so that a later frame can try again.
    f.load_requested = true;
    f.load_start_refused = false;
    f.set_translated_status(f.loaded ? texts::profile::refreshing_profile : texts::profile::loading_profile);
    return true;
  });
  if (!start) return;
  if (!profile_start_load(handles.slot, session)) {
    handles.state->with([](ProfilePageFields& f) { f.load_start_refused = true; });
  }
}

void profile_apply_loaded(ProfileHandles& handles, LoadedProfile profile, languages::TextId status, bool from_save) {
  {
    // The block limits the client state lock to the session checks and the stored answers; it is
    // released before the header and the page are updated.
    auto guard = kc::client_state_lock();
    auto& s = guard.session();
    if (s.primary_login_identifier.empty() || s.session_token.empty() || s.user_uuid.empty()) return;
    // A profile naming another user is dropped whole. One without a public identity passes, since
    // there is nothing to compare.
    if (profile.rows.public_identity && profile.rows.public_identity->user_uuid != s.user_uuid) return;
    core::user_profile::session_keep_answers(s, profile.basic_answer, profile.small_picture_answer);
  }
  // The header has to know its user first, because profile_header_apply stores nothing without
  // one. That call must also come before the profile is moved into the page state below.
  sync_profile_header_from_session(handles);
  header_start_small_picture_download(handles);
  profile_header_apply(handles, profile);
  const std::string owner = header_owner_id(handles);
  handles.state->with([&](ProfilePageFields& f) {
    f.picture_busy = false;
    f.banner_busy = false;
    if (from_save) {
      merge_saved_rows(f, profile.rows);
    } else {
      f.rows = profile.rows;
      f.edited = false;
    }
    f.loaded = std::move(profile);
    f.owner_user_id = owner;
    // Counts as a load already made, so the next page update does not start another.
    f.load_requested = true;
    f.set_translated_status(status);
  });
}

bool profile_apply_result(ProfileHandles& handles) {
  auto taken = handles.slot->take_result();
  if (!taken) return false;
  if (!*taken) {
    // The slot's own failures carry no owner; show them like a task failure.
    taken->value() = ProfileTaskResult{signed_in_user_id(), Failed{taken->error()}};
  }
  ProfileTaskResult result = std::move(taken->value());
  // A result for another account is discarded, but it has been taken from the slot, so the call
  // still returns true.
  if (result.owner.empty() || result.owner != signed_in_user_id()) return true;
  auto& value = result.value;
  if (auto* loaded = std::get_if<LoadedProfile>(&value)) {
    profile_apply_loaded(handles, std::move(*loaded), texts::profile::profile_loaded);
  } else if (auto* saved = std::get_if<Saved>(&value)) {
    if (saved->profile) {
      profile_apply_loaded(handles, std::move(*saved->profile), texts::profile::profile_saved, true);
    } else {
      handles.state->with([](ProfilePageFields& f) { f.set_translated_status(texts::profile::profile_saved); });
    }
    // Must follow profile_apply_loaded: the merge there reads typed_during_save, and clearing it
    // earlier would overwrite what was typed during the save.
    handles.state->with([](ProfilePageFields& f) {
      f.saving = false;
      f.save_state = 2;
      f.typed_during_save = 0;
      f.bump();
    });
  } else if (auto* deleted = std::get_if<ImageDeleted>(&value)) {
    profile_apply_image_deleted(handles, deleted->kind);
  } else if (auto* uploaded = std::get_if<ImageUploaded>(&value)) {
    // The accepted upload is not shown yet: the image stays busy until its download is applied.
    // The watch starts before the download attempt, so a refused attempt is already covered.
    profile_mark_image_busy(*handles.state, uploaded->kind,
                            languages::ui_text(texts::additional::waiting_for_profile_image));
    profile_upload_watch_start(handles, uploaded->kind);
    // Refused while another profile task runs; the upload watch asks again.
    qim::ignore_result(profile_start_image_download(handles));
  } else if (auto* downloaded = std::get_if<ImageDownloaded>(&value)) {
    profile_apply_image_downloaded(handles, std::move(*downloaded));
  } else if (auto* failed = std::get_if<Failed>(&value)) {
    handles.state->with([&](ProfilePageFields& f) {
      // A failure does not say which task it came from, so both image flags are cleared, while the
      // save fields change only if a save was running.
      if (f.saving) {
        f.saving = false;
        f.save_state = 0;
        f.typed_during_save = 0;
      }
      f.picture_busy = false;
      f.banner_busy = false;
      f.set_literal_status(failed_text(*failed));
    });
    profile_show_message_dialog(handles, failed_text(*failed));
  }
  return true;
}

void profile_refresh_after_reconnect(ProfileHandles& handles) {
  if (handles.slot->in_flight()) return;
  handles.state->with([](ProfilePageFields& f) {
    // Clearing the flag makes the next page update start a load. Edited or saving pages are left
    // alone because a plain load replaces all rows.
    if (!f.edited && !f.saving) f.load_requested = false;
  });
}

void profile_reset_for_account(ProfileHandles& handles) {
  handles.header_picture->slot->reset();
  {
    std::lock_guard lock(handles.header_picture->mutex);
    handles.header_picture->pending_key.clear();
    handles.header_picture->failure_key.clear();
    handles.header_picture->failure_time.reset();
    handles.header_picture->failure_text.clear();
  }
  // Uses the cache's own access call, so only the decoded images are cleared here.
  handles.header->with_pictures([](PictureCache& cache) { cache.decoded.clear(); });
  handles.state->with([](ProfilePageFields& f) { f = ProfilePageFields{}; });
  handles.slot->reset();
  profile_upload_watch_clear(handles);
  {
    // A pick finished under the previous account must not open an editor for the next one.
    std::lock_guard lock(handles.pick->mutex);
    handles.pick->outcome.reset();
  }
}

}  // namespace qim_app_shared::pages::profile
