/*
 * Takes the page's edits and button presses and decides where they go. Typing is written into the
 * state at once, so Save works on a copy of the state's rows and never asks the widgets. A save
 * with an unchanged name, or with a complete identity, starts directly; a changed name on an
 * incomplete identity goes through the handle chooser first.
 */
#include "pages/profile/public_details/public_details_actions.h"

#include "base/unicode_space.h"
#include "languages/ui_text.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/text_util.h"
#include "core/public_identity/identity_text_rules.h"
#include "pages/profile/network/profile_load.h"
#include "pages/profile/public_details/handle_chooser.h"
#include "pages/profile/public_details/public_details_save.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::profile {

namespace ks = core::kd_sockets;
namespace kc = core::kd_core;

void public_detail_changed(ProfilePageState& state, ProfileField field, const std::string& text) {
  state.with([&](ProfilePageFields& f) {
    profile_field(f.rows, field) = text;
    f.edited = true;
    // One bit per field, at the position of its enumerator: the field with value 2 sets 1 << 2 =
    // 4. Eight bits is the limit of this mask.
    f.typed_during_save |= std::uint8_t(1u << unsigned(field));
  });
}

void profile_save_click(ProfileHandles& handles) {
  // One slot serves load and save alike, so a press during either is ignored.
  if (handles.slot->in_flight()) return;
  const auto session = kc::current_session_snapshot();
  if (!session.signed_in()) return;
  auto rows = handles.state->with([](ProfilePageFields& f) {
    // Typing from here on is newer than what this save sends.
    f.typed_during_save = 0;
    return f.rows;
  });
  if (!rows.public_identity) {
    profile_show_message_dialog(handles,
                                languages::ui_text(texts::additional::reload_profile_before_saving_public));
    return;
  }
  const auto& identity = *rows.public_identity;
  // Spaces around the name don't count as a change: " Studio " against "Studio" skips both the
  // validation and the chooser.
  if (qim::trim_unicode_space(rows.display_name) == identity.display_name) {
    public_details_save_start(handles, session, std::move(rows));
    return;
  }
  const auto language = languages::frame_language();
  if (auto valid = core::public_identity::validate_profile_text(rows.display_name, language); !valid) {
    profile_show_message_dialog(handles, valid.error().message);
    return;
  }
  if (identity.complete) {
    public_details_save_start(handles, session, std::move(rows));
  } else {
    handle_chooser_open(handles, session, std::move(rows));
  }
}

void profile_reload_click(ProfileHandles& handles) {
  if (handles.slot->in_flight()) return;
  const auto session = kc::current_session_snapshot();
  if (!session.signed_in()) return;
  // Only a refused start is reported here; a started load delivers its result through the slot.
  if (auto started = profile_start_load(handles.slot, session); !started) {
    profile_show_message_dialog(handles, started.error().message);
  }
}

}  // namespace qim_app_shared::pages::profile
