/*
 * Implements the page record's status line, revision counter, busy flags and snapshot. Changes
 * made through these functions raise the revision in the same locked step. The field methods take
 * no lock themselves, so they are called from inside the state's `with`, while the free functions
 * on the state lock it and must not be called from there.
 */
#include "pages/profile/profile_state.h"

#include <limits>

#include "core/kdCore/signed_in_session.h"
#include "languages/translate.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::profile {

std::string failed_text(const Failed& failed) {
  if (!failed.error) return failed.text;
  std::string why = core::kd_sockets::service_error_text(*failed.error, texts::program::profile_request_failed);
  // A text "Saving failed" with an error worded "no answer" reads "Saving failed: no answer"; an
  // empty text leaves just the error's wording.
  return failed.text.empty() ? why : failed.text + ": " + why;
}

std::string& profile_field(ProfileRows& rows, ProfileField field) {
  switch (field) {
    case ProfileField::DisplayName: return rows.display_name;
    case ProfileField::Headline: return rows.headline;
    case ProfileField::Telephone: return rows.telephone;
    case ProfileField::Website: return rows.website;
    case ProfileField::PublicEmail: return rows.public_email;
    // Description shares the final return, so every path yields a reference into `rows`.
    case ProfileField::Description: break;
  }
  return rows.description;
}

void ProfilePageFields::bump() {
  // Stops at the maximum instead of wrapping to 0, which would look like an older revision.
  if (revision != std::numeric_limits<std::uint64_t>::max()) ++revision;
}

void ProfilePageFields::set_literal_status(std::string text) {
  status_text = std::move(text);
  status_source = StatusSource::Literal;
  bump();
}

void ProfilePageFields::set_translated_status(languages::TextId status) {
  status_id = status;
  status_source = StatusSource::Translated;
  status_text = languages::ui_text(status);
  bump();
}

ProfilePageView profile_page_snapshot(ProfilePageState& state) {
  return state.with([](ProfilePageFields& f) {
    ProfilePageView view;
    view.rows = f.rows;
    // Worded again from its id at each snapshot, not taken from the text stored when it was set.
    view.status = f.status_source == StatusSource::Translated
                      ? languages::ui_text(f.status_id)
                      : f.status_text;
    view.loaded = f.loaded;
    view.revision = f.revision;
    view.picture_busy = f.picture_busy;
    view.banner_busy = f.banner_busy;
    view.save_state = f.save_state;
    return view;
  });
}

void profile_mark_image_busy(ProfilePageState& state, ProfileImageKind kind, std::string text) {
  state.with([&](ProfilePageFields& f) {
    f.busy(kind) = true;
    f.set_literal_status(std::move(text));
  });
}

bool profile_clear_image_busy(ProfilePageState& state, ProfileImageKind kind) {
  return state.with([&](ProfilePageFields& f) {
    // A flag that is already clear causes no new revision.
    if (!f.busy(kind)) return false;
    f.busy(kind) = false;
    f.bump();
    return true;
  });
}

std::string signed_in_user_id() {
  auto guard = core::kd_core::client_state_lock();
  const auto& s = guard.session();
  if (s.primary_login_identifier.empty() || s.session_token.empty() || s.user_uuid.empty()) return {};
  return s.user_uuid;
}

}  // namespace qim_app_shared::pages::profile
