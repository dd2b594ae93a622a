#pragma once
// Windows of the application that share one data folder share the stored
// sign-in. When one signs out, the stored session goes; the others follow
// at once to the sign-in page, saying why, instead of finding out at a later
// request (and then on a step of an account's set-up). While signed in, the
// stored session's removal is watched; nothing runs between removals.

#include <atomic>
#include <memory>

namespace qim_app_shared::host {

class StoredSessionWatch {
 public:
  /// Once a frame, before the session gate is read: watches from a sign-in
  /// to its end, and signs out after the stored session was removed.
  void step();

 private:
  std::shared_ptr<void> m_watch;
  bool m_tried = false;  // this sign-in's watch was asked for
  std::shared_ptr<std::atomic<bool>> m_removed = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace qim_app_shared::host
