#pragma once
// Another program's dialog over the window (the desktop's file dialog): while
// one is open the window only waits behind it, and what marks the waiting
// (a spinner) steps at a slow pace of its own.

namespace qim::base {

/// Held by the code that shows another program's dialog, for as long as the
/// dialog is open; any thread may hold one.
class OutsideDialogScope {
 public:
  OutsideDialogScope();
  ~OutsideDialogScope();
  OutsideDialogScope(const OutsideDialogScope&) = delete;
  OutsideDialogScope& operator=(const OutsideDialogScope&) = delete;
};

/// True while any OutsideDialogScope lives.
bool outside_dialog_open();

}  // namespace qim::base
