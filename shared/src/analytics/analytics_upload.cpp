#include "analytics/analytics_upload.h"

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "analytics/ledger_append.h"
#include "analytics/ledger_store.h"
#include "core/kdCore/analytics_report.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::analytics {
namespace {

namespace ks = core::kd_sockets;

std::atomic<bool> g_running{false};
// The hold, and whether an upload was asked for under it; one lock, so that
// no start slips between a release and its look at the request.
std::mutex g_hold_mutex;
bool g_held = false;
bool g_asked_while_held = false;
std::vector<std::function<void()>> g_waiting_changes;  // in the order they came
std::atomic<std::int64_t> g_timeout_ms{kUploadTimeout.count()};

// Clears the running flag however the task ends.
struct RunningFlag {
  ~RunningFlag() { g_running = false; }
};

qim::Result<void> send(const PendingEvent& event, const std::string& client_id) {
  const core::kd_core::AnalyticsReport report{.name = event.name,
                                              .client_id = client_id,
                                              .event_id = event.id,
                                              .screen = event.screen,
                                              .timestamp_micros = event.timestamp_micros,
                                              .session_id = event.session_id,
                                              .engagement_time_msec = event.engagement_time_msec,
                                              .account_uuid = event.account_uuid};
  return core::kd_core::send_analytics_report(report, std::chrono::milliseconds(g_timeout_ms.load()));
}

enum class StepOutcome { Continue, Drained, Failed };

StepOutcome upload_one() {
  PendingEvent head;
  std::string client_id;
  {
    std::lock_guard lock(analytics_lock());
    auto ledger = load_analytics_ledger();
    if (!ledger || ledger->pending.empty()) return StepOutcome::Drained;
    head = ledger->pending.front();
    client_id = ledger->client_id;
  }
  bool skipped = analytics_event_skipped(head, unix_now_micros());
  if (!skipped && !send(head, client_id)) return StepOutcome::Failed;

  std::lock_guard lock(analytics_lock());
  auto ledger = load_analytics_ledger();
  if (!ledger) return StepOutcome::Failed;
  // A recording may have evicted the head meanwhile: remove it only by id.
  if (!ledger->pending.empty() && ledger->pending.front().id == head.id) {
    ledger->pending.pop_front();
    if (!skipped && !head.key.empty()) {
      ledger->sent_keys.push_back(head.key);
      while (ledger->sent_keys.size() > kMaxSentKeys) ledger->sent_keys.pop_front();
    }
  }
  return save_analytics_ledger(*ledger) ? StepOutcome::Continue : StepOutcome::Failed;
}

void upload_task() {
  StepOutcome outcome;
  {
    RunningFlag clear_when_done;
    do {
      outcome = upload_one();
    } while (outcome == StepOutcome::Continue);
  }
  if (outcome == StepOutcome::Failed) return;
  // Events recorded while the flag was still set started no upload of their own.
  bool more = false;
  {
    std::lock_guard lock(analytics_lock());
    auto ledger = load_analytics_ledger();
    more = ledger && !ledger->pending.empty();
  }
  if (more) start_analytics_upload();
}

}  // namespace

void start_analytics_upload() {
  {
    std::lock_guard lock(g_hold_mutex);
    if (g_held) {
      g_asked_while_held = true;
      return;
    }
  }
  bool idle = false;
  if (!g_running.compare_exchange_strong(idle, true)) return;
  // A dispatcher may let a queued task go without running it (one that is
  // shut down, or drops its queue): the upload is then no longer running,
  // and the next recording must be able to start one.
  struct Ticket {
    bool ran = false;
    ~Ticket() {
      if (!ran) g_running = false;
    }
  };
  try {
    ks::spawn_task([ticket = std::make_shared<Ticket>()] {
      ticket->ran = true;
      upload_task();
    });
  } catch (const std::exception&) {
    // No task will clear the flag; clear it so the next recording can retry.
    g_running = false;
  }
}

void hold_analytics_uploads() {
  std::lock_guard lock(g_hold_mutex);
  g_held = true;
}

void release_analytics_uploads() {
  bool asked = false;
  std::vector<std::function<void()>> waiting;
  {
    // Held across the release: a change recorded meanwhile waits for the
    // lock and lands after those that waited for the release.
    std::lock_guard ledger(analytics_lock());
    {
      std::lock_guard lock(g_hold_mutex);
      if (!g_held) return;
      g_held = false;
      waiting = std::move(g_waiting_changes);
      g_waiting_changes.clear();
    }
    for (const auto& change : waiting) change();
    std::lock_guard lock(g_hold_mutex);
    asked = std::exchange(g_asked_while_held, false);
  }
  if (asked) start_analytics_upload();
}

bool defer_while_held(std::function<void()> change) {
  std::lock_guard lock(g_hold_mutex);
  if (!g_held) return false;
  g_waiting_changes.push_back(std::move(change));
  return true;
}

bool analytics_upload_running() { return g_running; }

void set_analytics_upload_timeout(std::chrono::milliseconds timeout) {
  g_timeout_ms = timeout.count();
}

bool analytics_event_skipped(const PendingEvent& event, std::uint64_t now_micros) {
  if (event.timestamp_micros == 0) return true;
  std::uint64_t age = now_micros > event.timestamp_micros ? now_micros - event.timestamp_micros : 0;
  if (now_micros > 0 && age > kStaleEventMicros) return true;
  return event.name == "screen_opened" && event.screen == "test";
}

}  // namespace qim_app_shared::analytics
