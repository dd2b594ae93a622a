#pragma once
// The account-details step: the first and last name an account gives
// before its e-mail is verified, the drafts kept while the user types and
// the task that sends them.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/error.h"
#include "core/kdSockets/client_task/task_slot.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdCore/sign_in_failure.h"
#include "core/kdCore/sign_in_outcome.h"

namespace qim_app_shared::pages::onboarding {

namespace kc = core::kd_core;

/// The page's form, shared with the field callbacks.
struct AccountDetailsForm {
  std::string first_name;
  std::string last_name;
  std::string account_uuid;  // the account the names were filled from
  bool edited = false;
};
using AccountDetailsFormCell = std::shared_ptr<std::pair<std::mutex, AccountDetailsForm>>;

/// Validated names, then two further detail texts this form leaves empty.
struct AccountDetails {
  std::string first_name;
  std::string last_name;
  std::string third;
  std::string fourth;
};

using SignInSlot = client_task::TaskSlot<kc::SignInOutcome, kc::SignInFailure>;

/// Trimmed name with at least one letter, made only of letters, combining
/// marks, spaces, apostrophes and hyphens; else "{label} contains invalid
/// characters" with the translated label.
qim::Result<std::string> validate_name_field(std::string_view value, std::string_view label);
/// The first name with "First name", then the last name with "Last name".
qim::Result<AccountDetails> sign_in_name_fields(const AccountDetailsForm& form);

/// Refills the form from the session unless the user typed for this account.
void sync_sign_in_form_from_session(AccountDetailsForm& form);
/// A name field changed: the form keeps it and the session gets a draft.
void details_name_changed(AccountDetailsForm& form, bool first, std::string text);

/// The task (blocking): completes the account's identity; a failure
/// after which the details may have been taken is checked with the service,
/// and the session's notice says so by its cause, with the failure.
kc::SignInResult<kc::SignInOutcome> complete_account_details(const AccountDetails& details,
                                                             const kc::SessionSnapshot& session);

}  // namespace qim_app_shared::pages::onboarding
