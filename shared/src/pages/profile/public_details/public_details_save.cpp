/*
 * Saves the edited public details in up to three requests and reports the outcome as one task
 * result. The start function takes the loaded profile from the page state and launches a task that
 * owns its own copies, so the worker never touches the state. The worker compares the edited rows
 * with the loaded ones and stops at the first failure; requests that already succeeded are not
 * undone.
 */
#include "pages/profile/public_details/public_details_save.h"

#include "base/unicode_space.h"
#include "core/user_profile/own_profile_service.h"
#include "core/kdSockets/text_util.h"
#include "core/public_identity/identity_text_rules.h"
#include "core/public_identity/public_identity_submit.h"
#include "languages/ui_text.h"
#include "pages/profile/profile_replies.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::profile {

namespace ks = core::kd_sockets;
namespace pi = core::public_identity;
namespace kc = core::kd_core;

namespace {

// Leaves out the description, the display name and the handle, which are sent by calls of their
// own.
bool contact_changed(const ProfileRows& a, const ProfileRows& b) {
  return a.headline != b.headline || a.public_email != b.public_email || a.telephone != b.telephone ||
         a.website != b.website || a.extra_text != b.extra_text;
}

core::user_profile::OwnProfileTexts texts_of(const ProfileRows& rows) {
  return {rows.display_name, rows.headline, rows.public_email, rows.telephone, rows.website, rows.extra_text};
}

Failed failed(const qim::Error& error) { return Failed{error.message, std::nullopt}; }

tl::expected<LoadedProfile, Failed> save(const kc::SessionSnapshot& session, const ProfileRows& edited,
                                const LoadedProfile& loaded) {
  if (!edited.public_identity) return tl::unexpected(
        Failed{languages::ui_text(texts::additional::reload_profile_before_saving_public), {}});
  const auto& identity = *edited.public_identity;
  const auto language = languages::frame_language();
  const bool name_changed = qim::trim_unicode_space(edited.display_name) != identity.display_name;
  // Checked before anything is sent, so an invalid name fails the save while the server is still
  // unchanged.
  if (name_changed) {
    auto valid = pi::validate_profile_text(edited.display_name, language);
    if (!valid) return tl::unexpected(failed(valid.error()));
  }
  const bool contact = contact_changed(edited, loaded.rows);
  // The texts go out together: one changed contact field sends the whole set, display name
  // included.
  if (contact) {
    if (auto saved = core::user_profile::user_profile_save_texts(session, texts_of(edited)); !saved) {
      return tl::unexpected(Failed{{}, std::move(saved.error())});
    }
  }
  const bool description = edited.description != loaded.rows.description;
  if (description) {
    if (auto saved = core::user_profile::user_profile_save_description(session, edited.description); !saved) {
      return tl::unexpected(Failed{{}, std::move(saved.error())});
    }
  }
  PublicIdentity confirmed = identity;
  // A chosen handle is submitted even when the name is unchanged. Without either, the identity
  // stays as it was and no request is made.
  if (name_changed || edited.chosen_handle) {
    auto submitted = pi::public_identity_submit(session, identity, edited.display_name, edited.chosen_handle,
                                                language);
    if (!submitted) {
      // By now the contact details or the description may already be stored. The message then
      // opens by saying so, instead of suggesting that nothing was saved.
      const std::string lead = contact || description
                                   ? languages::ui_text(texts::program::contact_details_were_saved)
                                   : languages::ui_text(texts::program::display_name_was_not);
      return tl::unexpected(Failed{lead + ": " + submitted.error().message, {}});
    }
    confirmed = std::move(*submitted);
  }
  LoadedProfile updated = loaded;
  // Starts from the edited rows and applies the confirmed identity last, so that what the service
  // confirmed is laid over what was typed.
  updated.rows = edited;
  if (updated.basic_answer) updated.basic_answer->apply_texts(texts_of(edited));
  loaded_profile_apply_identity(updated, confirmed);
  return updated;
}

}  // namespace

// Success and failure both carry the session's user id, which tells the receiver whose profile the
// result belongs to.
ProfileTaskResult profile_save_public_details(const kc::SessionSnapshot& session, const ProfileRows& edited,
                                              const LoadedProfile& loaded) {
  auto saved = save(session, edited, loaded);
  if (!saved) return {session.user_uuid, std::move(saved.error())};
  return {session.user_uuid, Saved{std::move(*saved)}};
}

void public_details_save_start(ProfileHandles& handles, const kc::SessionSnapshot& session, ProfileRows rows) {
  auto loaded = handles.state->with([](ProfilePageFields& f) { return f.loaded; });
  // Without a loaded profile there is nothing to compare the edits with, so the save is refused
  // before a task exists.
  if (!loaded) {
    profile_show_message_dialog(handles, languages::ui_text(texts::additional::reload_profile_before_saving));
    return;
  }
  auto started = client_task::launch_task(
      handles.slot, languages::ui_text(texts::profile::saving_profile),
      [session, rows = std::move(rows), loaded = std::move(*loaded)]() -> client_task::TaskResult<ProfileTaskResult> {
        return profile_save_public_details(session, rows, loaded);
      });
  if (!started) {
    profile_show_message_dialog(handles, started.error().message);
    return;
  }
  // Set only once the task has started, so a refused start leaves the button and the page as they
  // were. The bump moves the revision, which is what makes the widgets refresh.
  handles.state->with([](ProfilePageFields& f) {
    f.saving = true;
    f.save_state = 1;
    f.bump();
  });
}

}  // namespace qim_app_shared::pages::profile
