#pragma once
// The ledger in the runtime services' secure storage under
// "tavikcal.desktop_analytics.v1", and the recordings of product events.
// Every load-modify-save runs under one process-wide lock; no network call
// ever runs under it. Recording never reports an error to its caller.

#include <mutex>
#include <optional>
#include <string>

#include "analytics/desktop_ledger.h"
#include "core/kdCore/product_events.h"

namespace qim_app_shared::analytics {

inline constexpr const char* kLedgerKey = "tavikcal.desktop_analytics.v1";

/// Held by every read-modify-write of the stored ledger.
std::mutex& analytics_lock();

/// Nothing without runtime services or when storage cannot be read; a fresh
/// ledger when none is stored or the stored one is unreadable. The returned
/// ledger always has a client id.
std::optional<DesktopLedger> load_analytics_ledger();
/// False without runtime services or when the write fails.
bool save_analytics_ledger(const DesktopLedger& ledger);

using core::kd_core::AccountEvent;

void record_screen_opened(const std::string& screen);
void record_calendar_created(const std::string& account_uuid, const std::string& calendar_id);
/// Also records the account's first created event, once.
void record_calendar_event_created(const std::string& account_uuid, const std::string& event_id);
void record_wellbeing_answer_event(const std::string& account_uuid, const std::string& answer_id);
void record_account_event(const std::string& account_uuid, AccountEvent event);
/// The signed-in account changed (empty: signed out); the next event opens
/// a new session.
void ledger_set_account(const std::string& account_uuid);

/// Records the service clients' reports with the calls above; the
/// application installs it with `core::kd_core::set_product_event_recorder`.
core::kd_core::ProductEventRecorder ledger_event_recorder();

}  // namespace qim_app_shared::analytics
