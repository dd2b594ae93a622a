/*
 * Finds the account behind a new event and, if there is one, saves its hint progress at once and
 * hands the analytics record to a background task.
 */
#include "pages/event_editor/event_messages/event_created.h"

#include "analytics/ledger_store.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/runtime_services.h"
#include "event_onboarding/first_event_progress.h"

namespace qim_app_shared::pages::event_editor {

std::string event_creation_account() {
  auto session = core::kd_core::client_state_lock();
  if (!session->user_uuid.empty()) return session->user_uuid;
  if (session->checkpoint) return session->checkpoint->user_uuid;
  return {};
}

void record_event_created(const std::string& event_key) {
  const std::string account = event_creation_account();
  // With no account to credit, neither the progress nor the ledger is touched.
  if (account.empty()) return;
  event_onboarding::save_first_event_hint_progress(account, true);
  // The ledger lives in secure storage: its write stays off the UI thread.
  core::kd_sockets::spawn_task(
      [account, event_key] { analytics::record_calendar_event_created(account, event_key); });
}

}  // namespace qim_app_shared::pages::event_editor
