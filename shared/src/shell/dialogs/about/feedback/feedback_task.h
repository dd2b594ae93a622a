#pragma once
// The submission task shared by the feedback dialog and the feature survey,
// and the process-wide lists of their open dialogs' slots, which the host
// walks to keep frames coming until a dialog has taken its result.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/horlane/feedback/submit_feedback.h"
#include "shell/dialogs/about/snapshot/signed_in_snapshot.h"

namespace qim_app_shared::shell::dialogs::about::feedback {

using core::horlane::feedback::FeedbackOutcome;
using core::horlane::feedback::FeedbackRequest;
using FeedbackSlot = client_task::TaskSlot<FeedbackOutcome>;

/// Starts `request` on the slot (status `status`) and spawns its submission
/// for `snapshot`'s account; the error text when the slot refuses.
qim::Result<void> feedback_submit_task(const std::shared_ptr<FeedbackSlot>& slot, std::string status,
                                       const SignedInSnapshot& snapshot, FeedbackRequest request);

/// Weak references to open dialogs' slots.
class FeedbackSlotList {
 public:
  void add(const std::shared_ptr<FeedbackSlot>& slot);
  /// Drops entries whose slot is gone; true when a live slot holds a result.
  bool any_result();

 private:
  std::mutex m_mutex;
  std::vector<std::weak_ptr<FeedbackSlot>> m_slots;
};

/// The feedback dialogs' list and the survey dialogs' list.
FeedbackSlotList& feedback_slot_list();
FeedbackSlotList& feature_survey_slot_list();

/// Whether an open feedback dialog has a result to take (the host asks each frame).
bool feedback_dialog_needs_frame();
bool feature_survey_needs_frame();

}  // namespace qim_app_shared::shell::dialogs::about::feedback
