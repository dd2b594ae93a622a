#pragma once
// The window on the session's accessibility bus (AT-SPI): the application
// "tavik.cal" with one frame, the window, whose tree is the accessible tree
// of its widgets (accessible_tree.h). The bus is found and joined on a thread
// of the bridge's own, after the window is up; that thread then only waits
// for the bus to have something to read, and every request is answered on
// the UI thread, where the widgets live, from the controller as it stands.
// Events are sent only while the registry reports a listener for them, and
// each names only what changed. Without libsystemd, a session bus or an
// accessibility bus (or with NO_AT_BRIDGE=1) the bridge does nothing at all.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qim::vantrel_controller {
class VantrelController;
}

namespace qim::vantrel_app::accessibility {

struct BridgeHooks {
  /// The frame's name.
  std::function<std::string()> window_title;
  /// The language the window's texts are in, as a locale name ("de_DE").
  std::function<std::string()> locale;
  /// The window's client area on the screen (physical px), none when unknown.
  std::function<std::optional<std::array<int, 2>>()> window_origin;
  /// Whether the window has the keyboard.
  std::function<bool()> window_focused;
  /// Any thread: runs the callback on the UI thread soon after.
  std::function<void(std::function<void()>)> post_to_ui;
  /// UI thread: a request moved the focus, tapped or edited a control, as
  /// input would have; the window follows up as after input.
  std::function<void()> acted;
};

class AccessibilityBridge {
 public:
  /// `controller` gives the window's controller as it stands, which a new
  /// theme or language replaces with one built afresh. Nothing starts until start().
  AccessibilityBridge(std::function<vantrel_controller::VantrelController&()> controller, BridgeHooks hooks);
  ~AccessibilityBridge();
  AccessibilityBridge(const AccessibilityBridge&) = delete;
  AccessibilityBridge& operator=(const AccessibilityBridge&) = delete;

  /// UI thread, once: looks for the accessibility bus in the background.
  void start();
  /// UI thread, after each update pass: sends the events for what changed
  /// since the last call; returns at once while nobody listens.
  void after_update();
  /// UI thread, just before the views are built afresh: notes the window's
  /// children as they stand, so that once the new build is up a reader
  /// holding them hears them go and the new ones come. Does nothing while
  /// nobody listens for that.
  void views_replacing();

 private:
  struct Link;
  struct Core;
  std::shared_ptr<Link> m_link;
  std::shared_ptr<Core> m_core;
};

}  // namespace qim::vantrel_app::accessibility
