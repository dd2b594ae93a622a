#pragma once
// One feature of the application as the host runs it: the frame stages it
// takes part in and its part of each, whether it waits for a frame and when
// it next wants one, what it drops when the signed-in account changes, the
// pages it mounts and the host commands it runs. A feature declares its
// stages and command kinds; host_features.cpp registers the features and
// builds from those declarations who runs what.

#include <cstdint>
#include <deque>
#include <optional>
#include <span>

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

/// The stages of one frame that features take part in, in the order they
/// run; the host's own steps (the session, the gate, the command queue, the
/// routing, the sync) stand between them (Host::frame). In a stage the
/// features run in the order host_features.cpp registers them, each doing
/// its own steps in its own order. Where that order would put one feature's
/// step on the wrong side of another's, the stage is split in two. Beside
/// each stage, why it stands there.
enum class FramePhase : std::uint8_t {
  // The realtime inbox is applied, then what it changed is taken: the
  // contacts' refreshes, the calendar reloads, the wellbeing sync, in that
  // order. Ahead of the command queue, so a page change they queue runs in
  // this same frame.
  PushedEvents,
  // The calendar widgets' date requests and month jumps: after every pushed
  // change is taken, so the month they move to loads with it, and ahead of
  // the command queue, so the page change of a jump runs in this frame.
  DateRequests,
  // Update notice, sign-in, password reset, verification and account setup
  // results: after the queue is taken (their page changes run next frame)
  // and before the session gate reads the sign-in state, so a sign-in
  // finished here is gated this frame.
  SignInResults,
  // The calendar settings page's tasks: after the sign-in results, right
  // before the session gate, as the page reads the session on its own.
  CalendarSettings,
  // Due reminders, the unread count and the drawer header: after the gate
  // and the account-switch reset, so they follow the account this frame
  // shows and never show the previous one's.
  AccountKnown,
  // Background tasks' results: the contacts', the profiles', then the
  // calendar's. After the gate wrote the page, so their dialogs open over
  // the page this frame routes, and before the loads, so a load sees what
  // they changed.
  ResultsTaken,
  // The calendar lists every signed-in page keeps loaded: after the results
  // that may make a load due, first of the signed-in loads.
  CalendarLists,
  // The profile's reload after a reconnection and the drawer's small
  // picture: after the calendar lists, before the host starts a requested
  // session refresh.
  ProfileLoads,
  // The year's density, then the month window: after the session refresh,
  // and ahead of the shown page's loads, as they run whatever the page.
  CalendarWindows,
  // The shown page's loads (contacts, profiles, connected calendars), then
  // the calendar gestures: after the windows they build on, before the
  // frame's commands run.
  PageLoads,
  // Entry loads of the settings pages: after the commands ran and the page
  // was routed, so they see the page this frame dispatches.
  PageRouted,
  // Page controllers: after the rebuild check, so they never run on views
  // about to be rebuilt, and before the pages sync what they changed.
  PagesSynced,
  // Work that opens over the views just synced (a dialog over the page).
  AfterSync,
};

inline constexpr std::size_t kFramePhases = std::size_t(FramePhase::AfterSync) + 1;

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
  /// The stages this feature takes part in; frame_step runs for these only.
  virtual std::span<const FramePhase> phases() const { return {}; }
  /// The command kinds this feature runs; every kind has exactly one owner.
  virtual std::span<const ui_common::HostCommandKind> commands() const { return {}; }
  /// This feature's part of `phase`, one of those phases() names.
  virtual void frame_step(FramePhase, FrameContext&) {}
  /// Whether work of this feature waits for a frame; peeks, changes nothing.
  virtual bool needs_frame() { return false; }
  /// When this feature next wants a frame without input; none when it waits for nothing.
  virtual std::optional<rt::Instant> next_deadline(rt::Instant) { return std::nullopt; }
  /// Drops what belongs to the signed-in account.
  virtual void reset_for_account() {}
  /// Adds this feature's pages and dialog hooks to views being built.
  virtual void mount(shell::pages::PageViewsInputs&, rt::OverlayHandle*) {}
  /// Runs a command of one of the kinds commands() names.
  virtual void handle(const ui_common::HostCommand&, FrameContext&) {}
  /// The application came back from a pause.
  virtual void resumed() {}
};

}  // namespace qim_app_shared::host
