#include "pages/profile/public_details/public_details_save.h"

#include "core/kdSockets/replies.h"
#include "core/kdCore/request/kd_request.h"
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

bool contact_changed(const ProfileRows& a, const ProfileRows& b) {
  return a.headline != b.headline || a.public_email != b.public_email || a.telephone != b.telephone ||
         a.website != b.website || a.extra_text != b.extra_text;
}

bool succeeded(const RObj& reply, const char* operation) { return reply.req == operation && reply.p1 == "Success"; }

qim::Result<void> save_contact(const kc::SessionSnapshot& session, const ProfileRows& rows) {
  for (int attempt = 1;; ++attempt) {
    auto basic = ks::kd_request(session, RObj{}, "API_ProfileBasic");
    if (!basic) return tl::unexpected(basic.error());
    if (!succeeded(*basic, "API_ProfileBasic") || basic->p3.size() < 10) {
      return qim::fail("Could not read the current profile before saving.");
    }
    RObj edit;
    edit.p3 = {basic->p3[1], "", rows.headline, rows.public_email, rows.telephone, rows.website, rows.extra_text};
    auto reply = ks::kd_request(session, std::move(edit), "API_ProfileBasicEdit");
    if (!reply) return tl::unexpected(reply.error());
    if (succeeded(*reply, "API_ProfileBasicEdit")) return {};
    if (attempt == 1 && reply->p2 == kStaleBasicProfileCode) continue;
    return qim::fail(ks::robj_failure_text(*reply, "Profile details could not be saved."));
  }
}

qim::Result<LoadedProfile> save(const kc::SessionSnapshot& session, const ProfileRows& edited,
                                const LoadedProfile& loaded) {
  if (!edited.public_identity) return qim::fail("Reload Profile before saving public details.");
  const auto& identity = *edited.public_identity;
  const auto language = languages::frame_language();
  const bool name_changed = ks::trim_unicode(edited.display_name) != identity.display_name;
  if (name_changed) {
    auto valid = pi::validate_profile_text(edited.display_name, language);
    if (!valid) return tl::unexpected(valid.error());
  }
  const bool contact = contact_changed(edited, loaded.rows);
  if (contact) {
    if (auto saved = save_contact(session, edited); !saved) return tl::unexpected(saved.error());
  }
  const bool description = edited.description != loaded.rows.description;
  if (description) {
    RObj bio;
    bio.p3 = {edited.description};
    auto reply = ks::kd_request(session, std::move(bio), "API_ProfileBioEdit");
    if (!reply) return tl::unexpected(reply.error());
    if (!succeeded(*reply, "API_ProfileBioEdit")) {
      return qim::fail(ks::robj_failure_text(*reply, "Profile description could not be saved."));
    }
  }
  PublicIdentity confirmed = identity;
  if (name_changed || edited.chosen_handle) {
    auto submitted = pi::public_identity_submit(session, identity, edited.display_name, edited.chosen_handle,
                                                language);
    if (!submitted) {
      const std::string lead = contact || description
                                   ? languages::ui_text(texts::program::contact_details_were_saved)
                                   : languages::ui_text(texts::program::display_name_was_not);
      return qim::fail(lead + ": " + submitted.error().message);
    }
    confirmed = std::move(*submitted);
  }
  LoadedProfile updated = loaded;
  updated.rows = edited;
  if (updated.basic_reply && updated.basic_reply->p3.size() >= 10) {
    auto& p3 = updated.basic_reply->p3;
    p3[3] = edited.headline;
    p3[4] = edited.public_email;
    p3[5] = edited.telephone;
    p3[6] = edited.website;
    p3[9] = edited.extra_text;
  }
  loaded_profile_apply_identity(updated, confirmed);
  return updated;
}

}  // namespace

ProfileTaskResult profile_save_public_details(const kc::SessionSnapshot& session, const ProfileRows& edited,
                                              const LoadedProfile& loaded) {
  auto saved = save(session, edited, loaded);
  if (!saved) return {session.user_uuid, Failed{saved.error().message}};
  return {session.user_uuid, Saved{std::move(*saved)}};
}

void public_details_save_start(ProfileHandles& handles, const kc::SessionSnapshot& session, ProfileRows rows) {
  auto loaded = handles.state->with([](ProfilePageFields& f) { return f.loaded; });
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
  handles.state->with([](ProfilePageFields& f) {
    f.saving = true;
    f.save_state = 1;
    f.bump();
  });
}

}  // namespace qim_app_shared::pages::profile
