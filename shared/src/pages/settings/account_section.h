#pragma once
// The settings page's account tab: the account's lines and three actions.
// The account's data and actions come through `AccountSection`, which the
// account side fills; the page only shows and forwards.

#include <functional>
#include <optional>
#include <string>

#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::settings {

/// What the account tab shows of the loaded account.
struct AccountSummary {
  std::string primary_email, first_name, last_name, telephone, date_of_birth, account_state;
};

struct AccountSection {
  /// The loaded account; none until it was loaded.
  std::function<std::optional<AccountSummary>()> details;
  /// The signed-in session's login e-mail; empty when signed out.
  std::function<std::string()> session_email;
  std::function<void()> manage_devices;
  /// Asks the user and signs out.
  std::function<void()> sign_out;
  /// Begins the deletion once the user confirmed it.
  std::function<void()> delete_account;
};

/// The account text: "Email", then without details "Account data not loaded
/// yet.", else "Account state" and, when present, "Name", "Phone" and "Date of birth".
std::string account_lines(const std::optional<AccountSummary>& details, const std::string& session_email);
/// Asks "Delete Account" (before "Cancel"); only "Delete Account" runs `confirmed`.
void account_deletion_confirm_show(const qim::vantrel_overlay::dialog::OverlayHandle& overlay,
                                   std::function<void()> confirmed);

}  // namespace qim_app_shared::pages::settings
