#pragma once
// Moving between pages: opening one pushes the page shown onto the history,
// going back pops it. Both run on the locked shell record.

#include <cstddef>

#include "ui_common/shell_shared_state.h"

namespace qim_app_shared::shell::pages {

/// The history keeps at most this many pages; the oldest goes first.
inline constexpr std::size_t kPageHistoryLimit = 64;

struct PageStack {
  /// Shows `target`; the page shown before goes onto the history unless it
  /// already is its top. False when `target` was already shown.
  static bool open(ui_common::ShellSharedState& shell, ui_common::PageKind target);
  /// Shows the history's top. With an empty history only the create-account
  /// page goes back (to login). True when the page shown changed.
  static bool go_back(ui_common::ShellSharedState& shell);
};

}  // namespace qim_app_shared::shell::pages
