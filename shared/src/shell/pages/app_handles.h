#pragma once
// The shared cells pages, drawers and dialogs reach the application through,
// without a reference to the host. The host keeps one bundle; whoever needs
// it takes a clone, which shares every cell.

#include <memory>

#include "shell/pages/calendar_pages.h"
#include "ui_common/shell_shared_state.h"

namespace qim_app_shared::shell::pages {

struct AppHandles {
  ui_common::ShellState shell;
  std::shared_ptr<CalendarPageContexts> calendar;

  /// A bundle sharing each cell of this one.
  AppHandles clone() const { return *this; }
};

}  // namespace qim_app_shared::shell::pages
