/*
 * Carries the signed-in session's account data into the drawer header and its stored profile. The
 * session is copied under the client-state lock, and the header and stored profile are updated
 * after it is released. The file also finds the account id that image changes are recorded under.
 */
#include "pages/profile/profile_session_link.h"

#include "core/kdCore/signed_in_session.h"
#include "pages/profile/profile_replies.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::profile {

void sync_profile_header_from_session(ProfileHandles& handles) {
  core::kd_core::ProfileHeader header;
  std::optional<core::user_profile::KeptBasicAnswer> basic;
  bool signed_in = false;
  {
    auto guard = core::kd_core::client_state_lock();
    const auto& s = guard.session();
    signed_in = !s.primary_login_identifier.empty() && !s.session_token.empty() && !s.user_uuid.empty();
    header.owner_key = s.user_uuid;
    // The order matters: header_owner_id reads the user id as credentials[2].
    header.credentials = {s.primary_login_identifier, s.session_token, s.user_uuid, s.email,
                          s.identity_token, s.identity_refresh_token, s.zun_session_key, s.zun_identity_token};
    header.account_text = s.user_uuid;
    basic = core::user_profile::session_basic_answer(s);
  }
  if (!signed_in) return;
  auto current = handles.header->header_snapshot();
  // An unchanged account keeps its present header record.
  if (!current || current->credentials != header.credentials) handles.header->set_header(header);
  auto stored = handles.stored->get();
  // A stored profile of another account is left untouched.
  if (!stored || stored->user_id != header.owner_key || !basic) return;
  auto texts = basic->texts();
  if (!texts) return;
  auto& rows = stored->profile.rows;
  if (!rows.public_identity) rows.display_name = texts->display_name;
  rows.headline = texts->headline;
  rows.public_email = texts->public_email;
  rows.telephone = texts->telephone;
  rows.website = texts->website;
  rows.extra_text = texts->extra_text;
  // Moved last, after the texts have been read from it.
  stored->profile.basic_answer = std::move(basic);
  handles.stored->set(std::move(stored));
}

void profile_show_message_dialog(const ProfileHandles& handles, std::string message) {
  // Without a runtime the message is dropped.
  if (!handles.overlay.runtime) return;
  sign_in_dialogs::sign_in_message_dialog_show(handles.overlay, languages::ui_text(texts::additional::profile),
                                               std::move(message));
}

std::string header_owner_id(ProfileHandles& handles) {
  if (auto header = handles.header->header_snapshot(); header && header->signed_in()) return header->credentials[2];
  // The fallback does not check for a full sign-in, so the id may be empty.
  auto guard = core::kd_core::client_state_lock();
  return guard->user_uuid;
}

}  // namespace qim_app_shared::pages::profile
