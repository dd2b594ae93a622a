#pragma once
// Notices on the desktop, beside the window: each goes to the session's
// notification service (org.freedesktop.Notifications) with one action, and
// the action's target comes back when the user takes it. The session bus is
// reached through sd-bus, opened when the first notice is sent; the bus is
// owned by one thread of the notifier's own, which also waits for the
// actions, so no other main loop is needed. Without libsystemd, a session
// bus or a notification service, notices are dropped (the reason logged once).

#include <functional>
#include <memory>
#include <string>

namespace qim_app_shared::desktop_notifications {

struct DesktopNotice {
  std::string summary;
  std::string body;
  /// The action's label; empty: none.
  std::string action_label;
  /// Handed back when the action is taken.
  std::string action_target;
};

class DesktopNotifier {
 public:
  /// Called on the notifier's thread with the target of a taken action.
  using ActionHandler = std::function<void(const std::string& target)>;

  DesktopNotifier(std::string app_name, ActionHandler on_action);
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  /// Queues `notice` for the service; never waits for it.
  void notify(DesktopNotice notice);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace qim_app_shared::desktop_notifications
