#pragma once
// One feature of the application as the host runs it: its part of each
// frame phase, whether it waits for a frame and when it next wants one,
// what it drops when the signed-in account changes, the pages it mounts and
// the host commands it owns. host_features.cpp registers the features and
// names the owner of every command.

#include <cstdint>
#include <deque>
#include <optional>

#include "host/session_gate.h"
#include "ui_common/host_command.h"
#include "vantrel_app/runtime/app_host.h"

namespace qim::vantrel_controller {
class VantrelController;
}
namespace qim_app_shared::shell::pages {
struct PageViewsInputs;
}

namespace qim_app_shared::host {

namespace rt = qim::vantrel_app::runtime;

/// The phases of one frame that features take part in, in the order they
/// run; the host's own steps (the session, the gate, the command queue, the
/// routing) sit between them (Host::frame). Within a phase the features run
/// in the order they are registered.
enum class FramePhase : std::uint8_t {
  PushedEvents,        // the realtime inbox is applied; features take what it changed
  DateRequests,        // a tapped day or a scrolled calendar view moves the loaded month
  SignIn,              // sign-in, password reset, verification and account setup results
  CalendarSettings,    // the calendar settings page's tasks
  DueReminders,        // reminders that fell due show
  Notifications,       // the notifications page and unread count follow the session
  DrawerHeader,        // the drawer's profile header follows the session
  PeopleResults,       // contacts, own profile, peer profile and posts task results
  CalendarResults,     // calendar operations, calendar lists, events for the views
  SignedInLoads,       // what every signed-in page keeps loaded
  YearDensity,         // the year page's density
  ContactsPageLoad,    // the contacts page loads while shown, and again after failures
  ShownPageLoads,      // the month window and the profile pages while shown
  ConnectedCalendars,  // connected calendars, series recovery, calendar gestures
  SettingsPages,       // the settings and account pages on entry and while shown
  BeforeDispatch,      // page controllers that run before the pages sync
  AfterDispatch,       // work that opens over the views just synced
};

/// What the phases of one frame share.
struct FrameContext {
  qim::vantrel_controller::VantrelController& controller;
  rt::OverlayHandle* overlays;
  std::deque<ui_common::HostCommand> commands;
  SessionGateView gate;
  bool settings_failed = false;
};

class HostFeature {
 public:
  virtual ~HostFeature() = default;
  /// This feature's part of `phase`; most features take part in a few.
  virtual void frame_step(FramePhase, FrameContext&) {}
  /// Whether work of this feature waits for a frame; peeks, changes nothing.
  virtual bool needs_frame() { return false; }
  /// When this feature next wants a frame without input; none when it waits for nothing.
  virtual std::optional<rt::Instant> next_deadline(rt::Instant) { return std::nullopt; }
  /// Drops what belongs to the signed-in account.
  virtual void reset_for_account() {}
  /// Adds this feature's pages and dialog hooks to views being built.
  virtual void mount(shell::pages::PageViewsInputs&, rt::OverlayHandle*) {}
  /// Runs one of the commands host_features.cpp names this feature the owner of.
  virtual void handle(const ui_common::HostCommand&, FrameContext&) {}
  /// The application came back from a pause.
  virtual void resumed() {}
};

}  // namespace qim_app_shared::host
