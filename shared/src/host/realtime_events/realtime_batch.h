#pragma once
// Applying the frames the realtime connection queued since the last frame:
// each in arrival order, then the follow-up work of the whole batch once.
// The cells hold what other features consume: the calendar sync request,
// the notification refresh marks, due reminders, the contacts refresh kind,
// the wellbeing mark and the own profile's media answers.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/kdCore/realtime/pushed_event.h"
#include "host/realtime_events/realtime_payloads.h"
#include "host/realtime_events/seen_key_set.h"

namespace qim_app_shared::host::realtime_events {

struct ReminderAlert {
  std::string recipient_user_uuid;
  std::string key;  // "<schedule uuid>:<revision>"
  DueReminder reminder;
};

/// Due reminders waiting to be shown, shared with the reminder dialog.
struct ReminderAlertQueue {
  std::mutex mutex;
  std::deque<ReminderAlert> alerts;
};

struct ReminderDueState {
  std::string owner;  // the account the keys and alerts belong to
  SeenKeySet seen_keys;
  std::shared_ptr<ReminderAlertQueue> queue = std::make_shared<ReminderAlertQueue>();
};

/// Makes `user_uuid` the owner and forgets every key and queued alert.
void reset_reminder_due_state(ReminderDueState& state, const std::string& user_uuid);

struct RealtimeHostCells {
  SeenKeySet sync_seen_keys;
  ReminderDueState reminders;
  /// The notifications page's reload request and the unread-count refresh
  /// mark; both shared with the page.
  std::shared_ptr<std::atomic<bool>> notifications_refresh = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> counts_stale = std::make_shared<std::atomic<bool>>(false);
  /// Raised once per batch that asks the calendar pages to sync; the host
  /// takes it and asks the month page for a sync.
  std::uint64_t calendar_sync_requests = 0;
  bool wellbeing_dirty = false;
  /// The contact event types of the batches since the contacts feature last took them, in order.
  std::vector<std::string> contact_event_types;
  /// The own profile's picture and banner changes for the profile feature, oldest first.
  std::vector<core::user_profile::ProfileMediaPush> profile_media_changes;
  std::uint64_t profile_header_syncs = 0;
};

/// Applies one batch; `auto_manage_reminders` from the local settings.
void apply_realtime_batch(RealtimeHostCells& cells, std::vector<core::kd_core::PushedEvent> events,
                          bool auto_manage_reminders);

/// The host's realtime phase: takes the whole inbox at once and applies it;
/// due reminders of another account, or with reminders off, are dropped.
void apply_pushed_events(RealtimeHostCells& cells);

}  // namespace qim_app_shared::host::realtime_events
