/*
 * Shows desktop notices through the session bus from one background thread. Callers put notices in
 * a queue under a mutex and write a byte to a pipe; the thread wakes, takes the whole queue, sends
 * it and then handles incoming bus messages. For a notice with an action, the id the service
 * returns is kept with its target, so that a later action signal can be matched and passed to the
 * handler. The destructor sets the stop flag, wakes the thread and joins it before closing the
 * pipe.
 */
#include "desktop_notifications/desktop_notifier.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "base/log.h"
#include "base/sd_bus_api.h"

namespace qim_app_shared::desktop_notifications {

using namespace qim::base::sd_bus;

namespace {

constexpr const char* kLogTarget = "desktop_notifications";
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// The key of the action a click on the notice takes.
constexpr const char* kActionKey = "default";

}  // namespace

struct DesktopNotifier::Impl {
  std::string app_name;
  ActionHandler on_action;
  // Guards the queue, the stop flag and the starting of the thread.
  std::mutex mutex;
  std::deque<DesktopNotice> queue;
  bool stop = false;
  // A pipe that interrupts the poll: the thread reads from index 0, and notify and the destructor
  // write to index 1. Both stay -1 until the first notice.
  int wake[2] = {-1, -1};
  std::thread thread;
  // The notifier's thread only:
  const SdBus* api = nullptr;
  sd_bus* bus = nullptr;
  std::map<std::uint32_t, std::string> targets;  // notice id -> action target
  bool failure_logged = false;

  void log_once(const std::string& what) {
    if (std::exchange(failure_logged, true)) return;
    qim::log::info(kLogTarget, "desktop notifications are unavailable: " + what);
  }

  // Runs on the notifier's thread, from within process. The match is not limited to this program's
  // notices, so an id missing from the map is ignored, as is any action key other than the default
  // one.
  static int on_action_invoked(sd_bus_message* message, void* self, sd_bus_error*) {
    auto* impl = static_cast<Impl*>(self);
    std::uint32_t id = 0;
    const char* key = nullptr;
    if (impl->api->message_read(message, "us", &id, &key) < 0 || !key) return 0;
    const auto found = impl->targets.find(id);
    if (found == impl->targets.end() || std::string(key) != kActionKey) return 0;
    if (impl->on_action) impl->on_action(found->second);
    return 0;
  }

  // Opens the session bus and listens for actions; false when it cannot.
  bool connect() {
    std::string error;
    api = sd_bus_api(error);
    if (!api) {
      log_once(error);
      return false;
    }
    if (const int r = api->open_user(&bus); r < 0) {
      bus = nullptr;
      log_once("no session bus (" + std::to_string(-r) + ")");
      return false;
    }
    // A refused match is not fatal: notices can still be shown, but their actions will not come
    // back.
    if (api->match_signal(bus, nullptr, nullptr, kPath, kService, "ActionInvoked", on_action_invoked, this) < 0) {
      log_once("the bus refused to pass on actions");
    }
    return true;
  }

  void send(const DesktopNotice& notice) {
    sd_bus_error error{nullptr, nullptr, 0};
    sd_bus_message* reply = nullptr;
    const bool with_action = !notice.action_label.empty();
    // The arguments follow the signature: application name, 0 for a new notice rather than a
    // replacement, no icon, summary, body, the actions, no hints, and -1 to leave the expiry to
    // the service. Arrays are preceded by their element count, so one action counts as 2 strings,
    // its key and its label, and no action as 0.
    const int r = with_action ? api->call_method(bus, kService, kPath, kService, "Notify", &error, &reply, "susssasa{sv}i",
                                                 app_name.c_str(), 0u, "", notice.summary.c_str(), notice.body.c_str(),
                                                 2, kActionKey, notice.action_label.c_str(), 0, -1)
                              : api->call_method(bus, kService, kPath, kService, "Notify", &error, &reply, "susssasa{sv}i",
                                                 app_name.c_str(), 0u, "", notice.summary.c_str(), notice.body.c_str(),
                                                 0, 0, -1);
    std::uint32_t id = 0;
    // The reply is read only if the call succeeded; otherwise there may be no message to read.
    if (r < 0 || api->message_read(reply, "u", &id) < 0) {
      log_once(error.message ? error.message : "the notification service did not answer");
    } else if (with_action) {
      targets[id] = notice.action_target;
    }
    if (reply) api->message_unref(reply);
    api->error_free(&error);
  }

  void run() {
    // The connection is tried once. If it fails, the loop keeps running so that queued notices are
    // taken and dropped until the stop.
    const bool connected = connect();
    for (;;) {
      // Drained before the queue is taken: a notice queued after that
      // leaves a byte that wakes the poll below.
      char drained[64];
      while (::read(wake[0], drained, sizeof drained) > 0) {
      }
      std::deque<DesktopNotice> taken;
      {
        std::lock_guard lock(mutex);
        // Checked before the queue is taken, so notices still waiting at shutdown are not sent.
        if (stop) break;
        taken.swap(queue);
      }
      if (connected) {
        // Sending happens outside the mutex, so a slow service does not hold up callers of notify.
        for (const auto& notice : taken) send(notice);
        // Repeats until nothing is left to handle. Messages already read into the bus's own queue
        // would not make the descriptor readable, so a poll started too early could sleep past
        // them.
        while (api->process(bus, nullptr) > 0) {
        }
      }
      // The second entry is filled in only with a bus. Without one the poll watches just the pipe
      // and waits with no time limit.
      pollfd fds[2] = {{wake[0], POLLIN, 0}, {-1, 0, 0}};
      int timeout = -1;
      if (connected) {
        fds[1] = {api->get_fd(bus), short(api->get_events(bus)), 0};
        std::uint64_t deadline = UINT64_MAX;
        if (api->get_timeout(bus, &deadline) >= 0) timeout = poll_timeout_ms(deadline);
      }
      ::poll(fds, connected ? 2 : 1, timeout);
    }
    if (bus) api->flush_close_unref(bus);
  }
};

DesktopNotifier::DesktopNotifier(std::string app_name, ActionHandler on_action) : m_impl(std::make_unique<Impl>()) {
  m_impl->app_name = std::move(app_name);
  m_impl->on_action = std::move(on_action);
}

DesktopNotifier::~DesktopNotifier() {
  {
    std::lock_guard lock(m_impl->mutex);
    m_impl->stop = true;
  }
  // The flag is set before the byte is written, so the woken thread is sure to see it. If no
  // notice was ever queued, there is no pipe and no thread, and both steps are skipped.
  if (m_impl->wake[1] >= 0) (void)!::write(m_impl->wake[1], "x", 1);
  if (m_impl->thread.joinable()) m_impl->thread.join();
  for (int fd : m_impl->wake) {
    if (fd >= 0) ::close(fd);
  }
}

// Starting the thread under the mutex lets two simultaneous first calls create only one. The pipe
// is non-blocking, so the write cannot stall; when the pipe is full, enough bytes are already
// waiting to wake the thread.
void DesktopNotifier::notify(DesktopNotice notice) {
  {
    std::lock_guard lock(m_impl->mutex);
    m_impl->queue.push_back(std::move(notice));
    // The bus is opened with the first notice, on a thread of its own.
    if (!m_impl->thread.joinable()) {
      // The pipe must exist before the thread that reads it. If it cannot be made, the notice
      // stays queued and the next call tries again.
      if (::pipe2(m_impl->wake, O_CLOEXEC | O_NONBLOCK) != 0) return;
      m_impl->thread = std::thread([impl = m_impl.get()] { impl->run(); });
    }
  }
  (void)!::write(m_impl->wake[1], "x", 1);
}

}  // namespace qim_app_shared::desktop_notifications
