/*
 * Turns due reminder schedules into stored notifications and pushed events on one timer thread.
 * Each pass of Impl::run asks the schedules callback for the current list, records and saves what
 * is due, pushes it, and sleeps until the next fire time or until reschedule or set_clock_lead
 * wakes it. The socket watch works on the same delivery list: an opened socket gets the
 * unacknowledged events again, and an acknowledgement ends that. One mutex guards the list and the
 * flags, and it is released around the schedules callback and the pushes.
 */
#include "testing/local_services/reminder_delivery.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "testing/fake_calendar/fake_random_uuid.h"

namespace tavik::testing {
namespace {

using Json = nlohmann::json;

constexpr const char* kApiCode = "HAPI_HorlaneReminderDue";
// Where the deliveries are kept across restarts.
constexpr const char* kStoreKey = "reminder_deliveries";
// An occurrence shorter than this still takes its reminder this long after it starts.
constexpr std::int64_t kLateMs = 60'000;

// A group reminder has the same schedule id for each of its recipients, so the recipient is needed
// to tell their deliveries apart.
std::string key_of(const std::string& recipient, const std::string& schedule_id) {
  return recipient + "/" + schedule_id;
}

}  // namespace

Json reminder_due_event(const ReminderSchedule& s, const std::string& notification_id) {
  Json payload = {
      {"recipientUserUuid", s.recipient},
      {"deliveryMethod", s.delivery},
      {"localScheduleUuid", s.schedule_id},
      {"scheduleRevision", s.revision},
      {"eventUuid", s.event_id},
      {"occurrenceUuid", s.occurrence_id},
      {"eventTitle", s.title},
      {"occurrenceStartAtMs", s.occurrence_start_ms},
      // What the notifications page reads of a calendar notice.
      {"calendarUuid", s.calendar_id},
      {"eventId", s.occurrence_id},
      {"title", s.title},
      {"startAtMs", s.occurrence_start_ms},
      {"endAtMs", s.occurrence_end_ms},
      {"fireAtMs", s.fire_at_ms},
  };
  // Here eventId is the notification's id, while the payload's eventId is the occurrence.
  // occurredAt is the time the reminder was set for, even when it is delivered late.
  return {{"eventId", notification_id},
          {"apiCode", kApiCode},
          {"subjectId", s.occurrence_id},
          {"occurredAt", s.fire_at_ms},
          {"payload", std::move(payload)}};
}

struct ReminderDelivery::Impl {
  struct Delivery {
    std::string recipient;
    std::string schedule_id;
    std::int64_t revision = 0;
    std::int64_t fire_at_ms = 0;
    std::string notification_id;
    Json event;
    bool acknowledged = false;
  };

  static FakeNotification notification_of(const Delivery& d) {
    FakeNotification n;
    n.event_id = d.notification_id;
    n.api_code = kApiCode;
    n.occurred_at_ms = d.fire_at_ms;
    n.payload_json = d.event.value("payload", Json::object()).dump();
    n.user = d.recipient;
    return n;
  }

  Schedules schedules;
  // Held by reference and used until the destructor has joined the timer, so the service has to
  // outlive this object.
  FakeNotificationService& notifications;
  std::shared_ptr<LocalStateStore> store;
  // Atomic because now_ms reads it without the mutex when called from outside the timer thread.
  std::atomic<std::int64_t> lead{0};

  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  bool dirty = true;
  std::vector<Delivery> deliveries;           // oldest first
  // The values are indexes into deliveries. They stay valid because deliveries are only appended,
  // never removed or reordered.
  std::map<std::string, std::size_t> latest;  // recipient and schedule -> its last delivery
  std::thread timer;

  Impl(Schedules s, FakeNotificationService& n, std::shared_ptr<LocalStateStore> st)
      : schedules(std::move(s)), notifications(n), store(std::move(st)) {}

  std::int64_t now_ms() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() + lead.load();
  }

  void load() {
    // A missing key reads as an empty list. Text that does not parse gives a discarded value
    // instead of an exception, which is no array, so nothing is restored.
    const Json kept = Json::parse(store->value(kStoreKey).value_or("[]"), nullptr, false);
    if (!kept.is_array()) return;
    for (const auto& r : kept) {
      if (!r.is_object()) continue;
      Delivery d;
      d.recipient = r.value("recipient", "");
      d.schedule_id = r.value("schedule", "");
      d.revision = r.value("revision", std::int64_t(0));
      d.fire_at_ms = r.value("fire_at", std::int64_t(0));
      d.notification_id = r.value("id", "");
      d.event = r.value("event", Json::object());
      d.acknowledged = r.value("acknowledged", false);
      if (d.recipient.empty() || d.schedule_id.empty() || d.notification_id.empty()) continue;
      notifications.add(notification_of(d));
      // Records come oldest first, so a later one for the same recipient and schedule overwrites
      // the index and the last delivery wins.
      latest[key_of(d.recipient, d.schedule_id)] = deliveries.size();
      deliveries.push_back(std::move(d));
    }
  }

  // Under the lock.
  void save() {
    Json kept = Json::array();
    for (const auto& d : deliveries) {
      kept.push_back({{"recipient", d.recipient},
                      {"schedule", d.schedule_id},
                      {"revision", d.revision},
                      {"fire_at", d.fire_at_ms},
                      {"id", d.notification_id},
                      {"event", d.event},
                      {"acknowledged", d.acknowledged}});
    }
    store->set_value(kStoreKey, kept.dump());
  }

  // Under the lock: whether `s` reminds now, at `now`.
  bool due(const ReminderSchedule& s, std::int64_t now) const {
    if (s.delivery != "notification" || s.fire_at_ms > now) return false;
    // A reminder found late still goes out until the occurrence ends, or for one minute after its
    // start if that is later: one from 10:00 to 10:30 reminds until 10:30, one that ends as it
    // starts until 10:01.
    if (now >= std::max(s.occurrence_end_ms, s.occurrence_start_ms + kLateMs)) return false;
    const auto found = latest.find(key_of(s.recipient, s.schedule_id));
    if (found == latest.end()) return true;
    const Delivery& last = deliveries[found->second];
    // Both have to differ. After revision 3 reminded at 9:50, revision 4 at 9:50 stays quiet,
    // while revision 4 at 9:55 reminds again.
    return last.revision < s.revision && last.fire_at_ms != s.fire_at_ms;
  }

  void run() {
    std::unique_lock lock(mutex);
    while (!stop) {
      // Cleared before the schedules are read, so a change that arrives during the read sets it
      // again and causes another pass instead of being slept through.
      dirty = false;
      lock.unlock();
      const std::vector<ReminderSchedule> all = schedules();
      lock.lock();
      const std::int64_t now = now_ms();
      std::optional<std::int64_t> next;
      std::vector<std::pair<std::string, std::string>> pushes;  // recipient, event
      for (const auto& s : all) {
        // Only the earliest future notification sets the wake time; schedules with another
        // delivery method neither wake the timer nor pass due.
        if (s.delivery == "notification" && s.fire_at_ms > now) {
          next = std::min(next.value_or(s.fire_at_ms), s.fire_at_ms);
          continue;
        }
        if (!due(s, now)) continue;
        Delivery d{s.recipient, s.schedule_id, s.revision, s.fire_at_ms, fake_random_uuid(), {}, false};
        // The event has to be filled in before notification_of, which takes the notification's
        // payload from it.
        d.event = reminder_due_event(s, d.notification_id);
        // Listed before it is pushed: the push makes windows reload their notifications.
        notifications.add(notification_of(d));
        pushes.emplace_back(d.recipient, d.event.dump());
        latest[key_of(d.recipient, d.schedule_id)] = deliveries.size();
        deliveries.push_back(std::move(d));
      }
      // Saved before the lock is released and anything is pushed, so an acknowledgement finds its
      // delivery in the list.
      if (!pushes.empty()) save();
      lock.unlock();
      for (const auto& [recipient, event] : pushes) notifications.push_event_to(recipient, event);
      lock.lock();
      if (stop || dirty) continue;
      const auto woken = [&] { return stop || dirty; };
      if (next) {
        // Fire times are on the reminders' clock and the wait is on the wall clock. With a fire
        // time of 1,000,000 and a lead of 400,000 the thread wakes at wall time 600,000, when
        // now_ms gives 1,000,000.
        const auto at = std::chrono::system_clock::time_point(std::chrono::milliseconds(*next - lead.load()));
        wake.wait_until(lock, at, woken);
      } else {
        wake.wait(lock, woken);
      }
    }
  }

  void mark_dirty() {
    {
      // Changing the flag under the mutex keeps the wake-up from falling between the timer's check
      // of the flag and its sleep.
      std::lock_guard lock(mutex);
      dirty = true;
    }
    wake.notify_all();
  }

  // A socket of `recipient` opened: what it has not acknowledged comes again.
  void subscribed(const std::string& recipient) {
    std::vector<std::string> pushes;
    {
      std::lock_guard lock(mutex);
      for (const auto& d : deliveries) {
        // The events are copied under the lock and pushed after it is released, oldest first.
        if (d.recipient == recipient && !d.acknowledged) pushes.push_back(d.event.dump());
      }
    }
    for (const auto& event : pushes) notifications.push_event_to(recipient, event);
  }

  void acknowledged(const std::string& notification_id) {
    std::lock_guard lock(mutex);
    for (auto& d : deliveries) {
      // An unknown or already acknowledged id changes nothing and writes nothing.
      if (d.notification_id != notification_id || d.acknowledged) continue;
      d.acknowledged = true;
      save();
      return;
    }
  }
};

ReminderDelivery::ReminderDelivery(Schedules schedules, FakeNotificationService& notifications,
                                   std::shared_ptr<LocalStateStore> store)
    : m_impl(std::make_shared<Impl>(std::move(schedules), notifications, std::move(store))) {
  // Runs without the lock, before the socket watch is set or the timer exists, so no other thread
  // can reach the list yet.
  m_impl->load();
  // The watch holds only a weak pointer: it does not keep Impl alive, and a callback that comes
  // after its end does nothing.
  std::weak_ptr<Impl> weak = m_impl;
  notifications.set_socket_watch({[weak](const std::string& user) {
                                    if (auto impl = weak.lock()) impl->subscribed(user);
                                  },
                                  [weak](const std::string& id) {
                                    if (auto impl = weak.lock()) impl->acknowledged(id);
                                  }});
}

ReminderDelivery::~ReminderDelivery() {
  m_impl->notifications.set_socket_watch({});
  {
    std::lock_guard lock(m_impl->mutex);
    m_impl->stop = true;
  }
  m_impl->wake.notify_all();
  // The thread works on a raw pointer to Impl, so it has to finish before m_impl is released.
  if (m_impl->timer.joinable()) m_impl->timer.join();
}

void ReminderDelivery::start() {
  if (m_impl->timer.joinable()) return;
  m_impl->timer = std::thread([impl = m_impl.get()] { impl->run(); });
}

void ReminderDelivery::reschedule() { m_impl->mark_dirty(); }

void ReminderDelivery::set_clock_lead(std::int64_t lead_ms) {
  // Set before the timer is woken, so the new pass already computes with the new lead.
  m_impl->lead = lead_ms;
  m_impl->mark_dirty();
}

std::int64_t ReminderDelivery::now_ms() const { return m_impl->now_ms(); }

}  // namespace tavik::testing
