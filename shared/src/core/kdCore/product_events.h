#pragma once
// The product events the service clients witness: an account created,
// verified or sent a verification e-mail, a calendar created. The clients
// report them here and the application installs the recorder (the
// analytics ledger), so no client depends on what records them. Until a
// recorder is installed a report does nothing.

#include <functional>
#include <string>

namespace qim_app_shared::core::kd_core {

enum class AccountEvent { account_created, identity_submitted, verification_email_requested, account_verified };

struct ProductEventRecorder {
  std::function<void(const std::string& account_uuid, AccountEvent event)> account_event;
  std::function<void(const std::string& account_uuid, const std::string& calendar_id)> calendar_created;
};

/// Installed by the application before the first call (tests install their
/// own); an empty recorder detaches the installed one.
void set_product_event_recorder(ProductEventRecorder recorder);

/// Any thread; the recorder runs on the reporting thread, outside this
/// module's lock.
void report_account_event(const std::string& account_uuid, AccountEvent event);
void report_calendar_created(const std::string& account_uuid, const std::string& calendar_id);

}  // namespace qim_app_shared::core::kd_core
