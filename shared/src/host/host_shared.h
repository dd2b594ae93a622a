#pragma once
// What the host shares with its features: the shell record, the calendar
// views' contexts, the page views once built, the language they were built
// in, the clock, the frame demand checks, the account-bound state and the
// remembered page. A feature that changed what the pages show raises
// `changed`, and the frame's sync refreshes them.

#include <chrono>
#include <functional>
#include <memory>

#include "host/account_switch.h"
#include "host/frame_demand.h"
#include "host/page_routing.h"
#include "languages/language.h"
#include "ui_common/shell_shared_state.h"
#include "vantrel_app/runtime/app_host.h"

namespace qim_app_shared::shell::pages {
struct CalendarPageContexts;
struct PageViews;
}  // namespace qim_app_shared::shell::pages

namespace qim_app_shared::host {

namespace rt = qim::vantrel_app::runtime;

struct HostShared {
  HostShared();
  ~HostShared();
  HostShared(const HostShared&) = delete;
  HostShared& operator=(const HostShared&) = delete;

  ui_common::ShellState shell;
  std::shared_ptr<shell::pages::CalendarPageContexts> calendar;
  /// The shell's widgets; none before the views are built.
  std::unique_ptr<shell::pages::PageViews> views;
  languages::Language language = languages::Language::en;
  bool dark = false;
  bool animate = true;  // drawer changes slide when set, jump when clear
  bool changed = false;
  /// The clock of animations and retries (tests move it by hand).
  std::function<rt::Instant()> clock = [] { return std::chrono::steady_clock::now(); };
  FrameDemand demand;
  AccountBoundState account_bound;
  PageRouting routing;

  rt::Instant now() const { return clock(); }
  ui_common::PageKind page() const;
  /// The pages show something new: the frame's sync refreshes them, and
  /// the UI thread wakes for it.
  void refresh();
};

/// Wakes the UI thread for another frame.
void wake();

}  // namespace qim_app_shared::host
