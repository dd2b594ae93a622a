/*
 * Checks the names typed in the account-details step, keeps the form in step with the session and
 * sends the names to the service. Typed text goes into the form and a stored draft, then through
 * validation into trimmed details, and from there into one blocking sign-in operation. That
 * operation commits the names to the session first, sends them, and then finishes the sign-in or
 * records that a code was requested. When sending fails, the account state may be asked for to
 * learn whether the names were taken after all. The form functions take no lock, so the caller
 * must hold the one kept beside a shared form.
 */
#include "pages/onboarding/account_details.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "analytics/ledger_store.h"
#include "base/unicode_space.h"
#include "core/kdCore/native_auth/operations/account_identity_check.h"
#include "core/kdCore/native_auth/operations/account_identity_completion.h"
#include "core/kdCore/native_auth/operations/sign_in_clock.h"
#include "core/kdCore/native_auth/operations/sign_in_completion.h"
#include "core/kdCore/native_auth/operations/sign_in_notice.h"
#include "core/kdCore/native_auth/recovery/name_draft_save.h"
#include "core/kdCore/session_commit.h"
#include "core/kdCore/session_view.h"
#include "core/kdSockets/text_util.h"
#include "languages/placeholders.h"
#include "languages/translate.h"
#include "local_settings/settings_store.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::onboarding {
namespace {

namespace ks = core::kd_sockets;
namespace na = core::kd_core::native_auth;
using analytics::AccountEvent;

// Tells whether a character may stand in a name. `letter` is only ever set, never cleared, so over
// a whole name it records whether any letter was seen; the caller starts it at false. Digits and
// other punctuation fail both tests.
bool name_character(UChar32 c, bool& letter) {
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) {
    letter = true;
    return true;
  }
  const auto category = u_charType(c);
  return category == U_NON_SPACING_MARK || category == U_COMBINING_SPACING_MARK || category == U_ENCLOSING_MARK ||
         c == ' ' || c == '\'' || c == '-';
}

// Chooses what follows saved details. The snapshot is read anew because saving may have changed
// the account state: an active account finishes signing in, and any other has a code on its way.
qim::Result<kc::SignInOutcome> after_save(const kc::SignInOperation& op) {
  auto record = kc::session_snapshot_for_operation(op);
  if (!record) return tl::unexpected(record.error());
  if (record->account_state == "active") return na::finish_sign_in(op);
  // Completing the details mails the first code.
  const std::int64_t now = na::sign_in_now_ms();
  // A negative time is stored as 0, because casting it to unsigned would put the last request far
  // in the future: -1 would become 18446744073709551615.
  record->last_code_request_ms = now < 0 ? 0 : std::uint64_t(now);
  if (auto c = kc::session_commit(op, std::move(*record), std::nullopt); !c) return tl::unexpected(c.error());
  return kc::sign_in_outcome(op);
}

// Why the details were not saved, as the page tells it: the service's
// reason, or this step's own sentence where it gave none.
kc::SignInFailure save_failure(const qim::Error& not_saved) {
  kc::SignInFailure failure = kc::sign_in_failure(not_saved);
  if (not_saved.is(kc::kNoReasonGivenKind)) failure.step_text = texts::program::could_not_save_account;
  return failure;
}

// Runs the whole step within one operation. An error leaves the function early at each stage, and
// the names committed before sending stay in the session even if the service then refuses them.
kc::SignInResult<kc::SignInOutcome> complete_within(const kc::SignInOperation& op, const AccountDetails& details,
                                                    const kc::SessionSnapshot& session) {
  // Stops if the operation no longer matches the session the page was showing, before anything is
  // written.
  if (auto c = kc::auth_check_operation_current(op, session); !c) return kc::sign_in_fail(c.error());
  auto record = kc::session_snapshot_for_operation(op);
  if (!record) return kc::sign_in_fail(record.error());
  record->first_name = std::string(qim::trim_unicode_space(details.first_name));
  record->last_name = std::string(qim::trim_unicode_space(details.last_name));
  // Checked here as well because the details arrive as plain strings: a name of spaces trims to
  // nothing and must be neither committed nor sent.
  if (record->first_name.empty() || record->last_name.empty()) {
    return kc::sign_in_fail(qim::Error("First and last names are required"));
  }
  // The user and the identity are copied out first, since the commit below moves the record away.
  const std::string user = record->user_uuid;
  const na::AccountIdentityDetails identity{record->first_name, record->last_name, details.third, details.fourth};
  if (auto c = kc::session_commit(op, std::move(*record), std::nullopt); !c) return kc::sign_in_fail(c.error());
  auto sent = na::complete_account_identity(op, identity);
  if (sent) {
    analytics::record_account_event(user, AccountEvent::identity_submitted);
    analytics::record_account_event(user, AccountEvent::verification_email_requested);
    // Clears the notice an earlier failed attempt may have left, before the sign-in goes on.
    na::set_sign_in_notice(op, "");
    return kc::sign_in_result(after_save(op));
  }
  // This failure is returned as it is: no check with the service follows and the notice stays
  // unchanged.
  if (sent.error().step == na::AccountIdentityFailure::Step::AnswerNotApplied) {
    return kc::sign_in_fail(std::move(sent.error().error));
  }
  kc::SignInFailure failure = save_failure(sent.error().error);
  // The service may have saved the details although its answer was lost
  // or refused: its account state tells.
  if (!na::check_account_identity(op)) {
    // The check failed too, so nobody knows whether the names were saved. The session is marked as
    // restoring and the notice says they may be. The notice takes its copy of the failure before
    // the return moves it.
    if (auto c = na::with_current_session(op, [](kc::SignedInSession& s) { s.restoring = true; }); !c) {
      return kc::sign_in_fail(c.error());
    }
    na::set_sign_in_notice(op, kc::SessionNotice(kc::SessionNoticeCause::DetailsMayBeSaved, "", failure));
    return tl::unexpected(std::move(failure));
  }
  auto checked = kc::session_snapshot_for_operation(op);
  if (!checked) return kc::sign_in_fail(checked.error());
  // Still waiting for the identity means the names were not taken, so the first failure stands.
  // Any other state counts as saved, and the sign-in goes on with a notice that carries that
  // failure.
  if (checked->account_state == "pending_account_identity") return tl::unexpected(std::move(failure));
  analytics::record_account_event(user, AccountEvent::identity_submitted);
  na::set_sign_in_notice(op, kc::SessionNotice(kc::SessionNoticeCause::DetailsSavedUnconfirmed, "", failure));
  return kc::sign_in_result(after_save(op));
}

}  // namespace

qim::Result<std::string> validate_name_field(std::string_view value, std::string_view label) {
  const std::string_view trimmed = qim::trim_unicode_space(value);
  bool letter = false;
  bool ok = true;
  const std::int32_t length = std::int32_t(trimmed.size());
  // U8_NEXT moves `i` past each whole character, so the loop has no step of its own. Malformed
  // UTF-8 gives a negative value, which is refused before the character test. A blank value skips
  // the loop and fails for want of a letter, as "--" does after it.
  for (std::int32_t i = 0; ok && i < length;) {
    UChar32 c;
    U8_NEXT(trimmed.data(), i, length, c);
    ok = c >= 0 && name_character(c, letter);
  }
  if (!ok || !letter) {
    return qim::fail(
        languages::fill_named_placeholder(ui_text(texts::account_setup::label_contains_invalid_characters), "{label}", label));
  }
  return std::string(trimmed);
}

// Stops at the first bad name, so when both are wrong the error speaks of the first name only.
qim::Result<AccountDetails> sign_in_name_fields(const AccountDetailsForm& form) {
  auto first = validate_name_field(form.first_name, ui_text(texts::calendar::first_name));
  if (!first) return tl::unexpected(first.error());
  auto last = validate_name_field(form.last_name, ui_text(texts::calendar::last_name));
  if (!last) return tl::unexpected(last.error());
  return AccountDetails{*first, *last, "", ""};
}

void sync_sign_in_form_from_session(AccountDetailsForm& form) {
  const auto view = kc::signed_in_session_view();
  if (!view.account) return;
  // Typing protects the form only for the account it was meant for. If another account signs in,
  // the mark is dropped first, so the test below lets the new names replace the old ones.
  if (form.account_uuid != view.account->user_uuid) form.edited = false;
  if (form.edited) return;
  form.account_uuid = view.account->user_uuid;
  form.first_name = view.account->first_name;
  form.last_name = view.account->last_name;
}

void details_name_changed(AccountDetailsForm& form, bool first, std::string text) {
  (first ? form.first_name : form.last_name) = std::move(text);
  // The mark keeps the next sync from overwriting what was typed. Both names go into the draft,
  // whichever field changed.
  form.edited = true;
  na::store_details_draft(form.first_name, form.last_name);
}

kc::SignInResult<kc::SignInOutcome> complete_account_details(const AccountDetails& details,
                                                             const kc::SessionSnapshot& session) {
  auto op = kc::auth_operation_begin(kc::NewSignIn::No);
  if (!op) return kc::sign_in_fail(op.error());
  return complete_within(*op, details, session);
}

}  // namespace qim_app_shared::pages::onboarding
