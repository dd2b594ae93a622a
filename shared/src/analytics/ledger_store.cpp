/*
 * Turns product events into changes of the stored ledger. Each recording captures its values and
 * the current time in a closure, which runs at once under the lock or waits while uploads are
 * held. Running it loads the ledger, applies the change, writes the whole ledger back and asks for
 * an upload. If loading or saving fails, the change is dropped without a word to the caller.
 */
#include "analytics/ledger_store.h"

#include <functional>

#include "analytics/analytics_upload.h"
#include "analytics/ledger_append.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::analytics {
namespace {

namespace ks = core::kd_sockets;

const char* account_event_name(AccountEvent event) {
  switch (event) {
    case AccountEvent::account_created: return "account_created";
    case AccountEvent::identity_submitted: return "identity_submitted";
    case AccountEvent::verification_email_requested: return "verification_email_requested";
    case AccountEvent::account_verified: return "account_verified";
  }
  return "account_created";
}

// Load, change, save; a saved change starts the upload (or asks the hold
// for it). The caller holds the lock.
void change_ledger_locked(const std::function<void(DesktopLedger&)>& change) {
  auto ledger = load_analytics_ledger();
  if (!ledger) return;
  change(*ledger);
  // This runs with the ledger lock held and takes the hold mutex inside it.
  // release_analytics_uploads takes the two in the same order, which keeps them from deadlocking.
  if (save_analytics_ledger(*ledger)) start_analytics_upload();
}

// Under the lock, now or, while uploads are held, at their release (which
// holds the lock then). `change` keeps what it needs by value: times are
// taken when the event happens, not when it is written.
void change_ledger(std::function<void(DesktopLedger&)> change) {
  // The waiting closure calls the locked variant, because the release already owns the mutex and a
  // std::mutex cannot be locked again by its owner.
  if (defer_while_held([change] { change_ledger_locked(change); })) return;
  std::lock_guard lock(analytics_lock());
  change_ledger_locked(change);
}

}  // namespace

std::mutex& analytics_lock() {
  static std::mutex lock;
  return lock;
}

std::optional<DesktopLedger> load_analytics_ledger() {
  auto services = ks::runtime_services();
  if (!services || !services->storage) return std::nullopt;
  auto stored = services->storage->read(kLedgerKey);
  // A failed read must not pass for an empty ledger, or the next save would overwrite the events
  // still stored.
  if (!stored) return std::nullopt;
  DesktopLedger ledger;
  if (*stored) {
    // An unreadable ledger gives way to a fresh one at the next save.
    if (auto read = read_ledger_record(**stored)) ledger = std::move(*read);
  }
  // A new id lasts only if the caller saves the ledger; until then each load makes another one.
  if (ledger.client_id.empty()) ledger.client_id = ks::uuid_v4();
  return ledger;
}

bool save_analytics_ledger(const DesktopLedger& ledger) {
  auto services = ks::runtime_services();
  if (!services || !services->storage) return false;
  return services->storage->write(kLedgerKey, write_ledger_record(ledger)).has_value();
}

void record_screen_opened(const std::string& screen) {
  change_ledger([screen, now = unix_now_micros()](DesktopLedger& l) {
    // The account is taken from the ledger when the change runs, so an account change that waited
    // ahead of it already counts. The empty key lets the same screen be recorded again.
    ledger_append_event(l, "screen_opened", screen, "", l.account_uuid, now);
  });
}

void record_calendar_created(const std::string& account_uuid, const std::string& calendar_id) {
  if (account_uuid.empty() || calendar_id.empty()) return;
  change_ledger([account_uuid, calendar_id, now = unix_now_micros()](DesktopLedger& l) {
    ledger_append_event(l, "calendar_created", "", account_uuid + ":calendar:" + calendar_id, account_uuid, now);
  });
}

void record_calendar_event_created(const std::string& account_uuid, const std::string& event_id) {
  if (account_uuid.empty() || event_id.empty()) return;
  change_ledger([account_uuid, event_id, now = unix_now_micros()](DesktopLedger& l) {
    // This key carries no event id, so later events of the account find it taken and add only the
    // second entry.
    ledger_append_event(l, "first_calendar_event_created", "",
                        account_uuid + ":first_calendar_event_created", account_uuid, now);
    ledger_append_event(l, "calendar_event_created", "", account_uuid + ":event:" + event_id,
                        account_uuid, now);
  });
}

void record_wellbeing_answer_event(const std::string& account_uuid, const std::string& answer_id) {
  if (account_uuid.empty() || answer_id.empty()) return;
  change_ledger([account_uuid, answer_id, now = unix_now_micros()](DesktopLedger& l) {
    ledger_append_event(l, "wellbeing_answer_saved", "", account_uuid + ":wellbeing-answer:" + answer_id,
                        account_uuid, now);
  });
}

void record_account_event(const std::string& account_uuid, AccountEvent event) {
  if (account_uuid.empty()) return;
  const std::string name = account_event_name(event);
  change_ledger([account_uuid, name, now = unix_now_micros()](DesktopLedger& l) {
    ledger_append_event(l, name, "", account_uuid + ":" + name, account_uuid, now);
  });
}

core::kd_core::ProductEventRecorder ledger_event_recorder() {
  return {.account_event = record_account_event, .calendar_created = record_calendar_created};
}

void ledger_set_account(const std::string& account_uuid) {
  change_ledger([account_uuid](DesktopLedger& l) {
    if (l.account_uuid == account_uuid) return;
    l.account_uuid = account_uuid;
    // A last event at 0 makes the next gap exceed the session limit. The session id stays, so that
    // the next one is larger.
    l.last_event_micros = 0;
  });
}

}  // namespace qim_app_shared::analytics
