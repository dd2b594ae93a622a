#pragma once
// The create-account page: its widgets, the confirmation field's border
// following whether the two passwords match, and the Create Account action.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/kdCore/sign_in_failure.h"
#include "core/kdCore/sign_in_outcome.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"
#include "pages/sign_in_dialogs/sign_in_form.h"

namespace qim_app_shared::pages::create_account {

using sign_in_dialogs::VantrelController;
using sign_in_dialogs::WidgetId;
using qim::vantrel_widgets::Rect;
using SignInSlot = client_task::TaskSlot<core::kd_core::SignInOutcome, core::kd_core::SignInFailure>;

struct CreateAccountCells {
  std::mutex form_mutex;
  std::string email, password, confirm_password;
  std::uint64_t revision = 0;
  bool passwords_wiped = false;
  std::uint64_t applied_revision = 0;
  int shown_match = 0;  // the confirmation border shown: 0 normal, 1 mismatch, 2 match
  std::shared_ptr<SignInSlot> slot = std::make_shared<SignInSlot>();
  sign_in_dialogs::ProgressCellRef progress = std::make_shared<sign_in_dialogs::ProgressCell>();
  sign_in_dialogs::OverlayHandle overlay;
};
using CreateAccountCellsRef = std::shared_ptr<CreateAccountCells>;

struct CreateAccountViews {
  qim::vantrel_templates::MountedTemplate parts;
  WidgetId email = 0, password = 0, confirm = 0, create = 0;
};

CreateAccountViews build_create_account_views(VantrelController& c, const Rect& window,
                                              const CreateAccountCellsRef& cells);
void create_account_page_sync(VantrelController& c, const CreateAccountViews& views, CreateAccountCells& cells,
                              const Rect& page);

/// 0 while the confirmation is empty, 1 when it differs from the password, 2 when equal.
int pending_value_compare(const std::string& value, const std::string& confirmation);

/// "Create Account": checks the form, then creates the account.
void create_account_submit(const CreateAccountCellsRef& cells);

}  // namespace qim_app_shared::pages::create_account
