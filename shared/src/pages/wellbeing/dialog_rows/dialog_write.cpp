/*
 * Takes a dialog's write from submission until the outbox has recorded it. submit_write queues the
 * request and keeps it; follow_write then looks it up by its operation_uuid. KeptWrite is passed
 * by value but holds references, so both change the dialog's own fields.
 */
#include "pages/wellbeing/dialog_rows/dialog_write.h"

#include "languages/ui_text.h"
#include "languages/translate.h"
#include "pages/wellbeing/dialog_texts/dialog_texts.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace wc = wellbeing_controller;

std::string could_not_save(const core::wellbeing::WriteFailure& failure) {
  const auto language = languages::frame_language();
  return with_code(std::string(languages::translate(language, texts::wellbeing::could_not_save_your)),
                   core::wellbeing::write_failure_code(failure));
}

}  // namespace

void submit_write(const core::wellbeing::WellbeingPageHandles& handles, const wc::MutationScope& scope,
                  std::optional<core::wellbeing::WellbeingRequest> request, KeptWrite write,
                  const std::string& invalid_message, const std::string& too_large_message) {
  if (!request) {
    write.message = invalid_message;
    return;
  }
  auto queued = wc::enqueue_wellbeing_mutation(handles, scope, *request);
  if (queued) {
    // Kept only once queued, since follow_write needs its operation_uuid. A refused request
    // changes the message alone.
    write.request = std::move(request);
    write.saving = true;
    write.message.clear();
  } else if (queued.error().cause == core::wellbeing::WriteFailureCause::TooLarge && !too_large_message.empty()) {
    write.message = too_large_message;
  } else {
    write.message = could_not_save(queued.error());
  }
}

WriteProgress follow_write(const core::wellbeing::WellbeingPageHandles& handles, const wc::MutationScope& scope,
                           KeptWrite write) {
  if (!write.saving || !write.request) return WriteProgress::Idle;
  auto status = wc::mutation_status(*handles.state, scope, write.request->operation_uuid);
  if (!status) {
    // Only saving ends; the request stays, so a retry can send the same operation_uuid.
    write.saving = false;
    write.message = could_not_save(status.error());
    return WriteProgress::Failed;
  }
  // saving stays true even when recorded, so ending it is left to the caller.
  return *status == wc::MutationProgress::Recorded ? WriteProgress::Recorded : WriteProgress::Waiting;
}

}  // namespace qim_app_shared::pages::wellbeing
