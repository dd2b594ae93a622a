#pragma once
// The login page: its widgets, built once; its per-frame step that follows
// the signed-in session; and the Sign In action, which runs the password
// sign-in in the login task slot.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/kdCore/sign_in_failure.h"
#include "core/kdCore/sign_in_outcome.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"
#include "pages/sign_in_dialogs/sign_in_form.h"

namespace qim_app_shared::pages::login {

using sign_in_dialogs::VantrelController;
using sign_in_dialogs::WidgetId;
using qim::vantrel_widgets::Rect;
using SignInSlot = client_task::TaskSlot<core::kd_core::SignInOutcome, core::kd_core::SignInFailure>;

struct LoginCells {
  std::mutex form_mutex;
  std::string email;
  std::string password;
  /// Set when the password was sent and wiped from the form; the step then
  /// empties the field.
  bool password_wiped = false;
  std::mutex origin_mutex;
  std::optional<std::pair<std::uint64_t, std::string>> origin;  // generation and e-mail last copied
  /// Shared with Google sign-in, so one of the two runs at a time.
  std::shared_ptr<SignInSlot> slot = std::make_shared<SignInSlot>();
  sign_in_dialogs::ProgressCellRef progress = std::make_shared<sign_in_dialogs::ProgressCell>();
  sign_in_dialogs::OverlayHandle overlay;
  /// Asks the host to show the create-account page.
  std::function<void()> go_to_create_account;
  /// "Sign in with Google" and "Forgot Password?", installed by their features.
  std::function<void()> google_sign_in;
  std::function<void()> forgot_password;
};
using LoginCellsRef = std::shared_ptr<LoginCells>;

struct LoginViews {
  qim::vantrel_templates::MountedTemplate parts;
  WidgetId logo = 0, status = 0, email = 0, password = 0, forgot = 0, sign_in = 0, google = 0, create = 0;
};

LoginViews build_login_views(VantrelController& c, const Rect& window, const LoginCellsRef& cells);
void login_page_sync(VantrelController& c, const LoginViews& views, LoginCells& cells, const Rect& page);

/// "Sign In": runs the password sign-in with the typed address and password.
void login_submit(const LoginCellsRef& cells);

/// Every printable character may be part of a password.
inline constexpr std::string_view kEmailFilter = "aAne";

}  // namespace qim_app_shared::pages::login
