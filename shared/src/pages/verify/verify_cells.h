/*
 * Holds the state that the verify page's widgets, button actions and background tasks share. The
 * cells and both slots sit behind shared pointers, so a callback or task can keep its part after
 * the page has let go.
 */
#pragma once
// What the verify page, its actions and the host share.

#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/kdCore/sign_in_failure.h"
#include "core/kdCore/sign_in_outcome.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"

namespace qim_app_shared::pages::verify {

using VerificationSlot = client_task::TaskSlot<core::kd_core::SignInOutcome, core::kd_core::SignInFailure>;
using CodeRequestSlot = client_task::TaskSlot<std::monostate, core::kd_core::SignInFailure>;

struct VerifyCells {
  // Guards `code`, which the field's handler writes and Submit reads.
  std::mutex code_mutex;
  std::string code;  // as typed
  std::mutex prompt_mutex;
  // The last prompt written to the widget, kept to skip equal updates.
  std::string prompt_shown;
  std::shared_ptr<VerificationSlot> verification = std::make_shared<VerificationSlot>();
  std::shared_ptr<CodeRequestSlot> code_request = std::make_shared<CodeRequestSlot>();
  sign_in_dialogs::ProgressCellRef progress = std::make_shared<sign_in_dialogs::ProgressCell>();
  sign_in_dialogs::OverlayHandle overlay;
};
using VerifyCellsRef = std::shared_ptr<VerifyCells>;

}  // namespace qim_app_shared::pages::verify
