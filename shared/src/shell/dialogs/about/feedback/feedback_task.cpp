/*
 * Launches submissions on a task slot and tracks the slots of open dialogs, so the host can learn
 * that a result is waiting. The dialog owns its slot; the lists hold weak references and never
 * keep a closed dialog's slot alive.
 */
#include "shell/dialogs/about/feedback/feedback_task.h"

#include <algorithm>

#include "languages/ui_text.h"
#include "core/kdSockets/backend_config.h"
#include "shell/dialogs/about/feedback/feedback_texts.h"

namespace qim_app_shared::shell::dialogs::about::feedback {

qim::Result<void> feedback_submit_task(const std::shared_ptr<FeedbackSlot>& slot, std::string status,
                                       const SignedInSnapshot& snapshot, FeedbackRequest request) {
  // The task owns copies of all it needs, so the dialog may change or go away meanwhile. The UI
  // language is read here, at launch, and not inside the task.
  return client_task::launch_task(slot, std::move(status),
                                  [snapshot, request = std::move(request),
                                   language = languages::frame_language()]() -> client_task::TaskResult<FeedbackOutcome> {
                                    core::horlane::HorlaneClient client{snapshot, std::nullopt,
                                                                        core::kd_sockets::backend_config()};
                                    return core::horlane::feedback::submit_feedback(client, request, language);
                                  });
}

void FeedbackSlotList::add(const std::shared_ptr<FeedbackSlot>& slot) {
  std::lock_guard lock(m_mutex);
  m_slots.push_back(slot);
}

bool FeedbackSlotList::any_result() {
  std::lock_guard lock(m_mutex);
  // Cleaning up on each query stops closed dialogs from piling up in the list.
  std::erase_if(m_slots, [](const auto& weak) { return weak.expired(); });
  return std::any_of(m_slots.begin(), m_slots.end(), [](const auto& weak) {
    auto slot = weak.lock();
    // The lock can still come back empty, as a slot's last owner may let go after the erase above.
    return slot && slot->has_result();
  });
}

FeedbackSlotList& feedback_slot_list() {
  // Created on first use, which C++ makes thread-safe, and shared by every caller.
  static FeedbackSlotList list;
  return list;
}

FeedbackSlotList& feature_survey_slot_list() {
  static FeedbackSlotList list;
  return list;
}

bool feedback_dialog_needs_frame() { return feedback_slot_list().any_result(); }
bool feature_survey_needs_frame() { return feature_survey_slot_list().any_result(); }

}  // namespace qim_app_shared::shell::dialogs::about::feedback
