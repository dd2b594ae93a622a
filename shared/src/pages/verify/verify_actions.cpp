/*
 * Starts the verify page's background work and words its prompt. A button press checks that
 * neither task slot is busy, snapshots the session, starts a slot under a new generation, spawns
 * the task and opens the progress dialog. The task leaves its outcome in the slot under that
 * generation, to be collected later by whoever takes the result. Verification and code requests
 * shut each other out, since both starts make the same check.
 */
#include "pages/verify/verify_actions.h"

#include "base/unicode_space.h"
#include "core/kdCore/native_auth/operations/verification.h"
#include "core/kdCore/transport_context.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/text_util.h"
#include "languages/placeholders.h"
#include "pages/sign_in_dialogs/sign_in_task.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::verify {
namespace {

namespace kc = core::kd_core;
namespace na = core::kd_core::native_auth;
using languages::ui_text;

}  // namespace

// A finished task still counts until its result is taken; otherwise a second press could start new
// work before the first outcome was handled.
bool verification_tasks_busy(const VerificationSlot& v, const CodeRequestSlot& r) {
  return v.task_status().in_flight || r.task_status().in_flight || v.has_result() || r.has_result();
}

void show_verification_failure(const sign_in_dialogs::OverlayHandle& overlay, languages::TextId title,
                               std::string message) {
  sign_in_dialogs::sign_in_message_dialog_show(overlay, ui_text(title), std::move(message));
}

void start_verify_account(const VerifyCellsRef& cells) {
  std::string code;
  {
    // The field's change handler writes the code under this mutex, so it is copied out here and
    // the lock dropped before any work starts.
    std::lock_guard lock(cells->code_mutex);
    code = cells->code;
  }
  if (verification_tasks_busy(*cells->verification, *cells->code_request)) return;
  // Taken at the press, so the task works with the session as it was then, even if the client
  // state changes while it waits to run.
  const kc::SessionSnapshot snapshot = kc::current_session_snapshot();
  const std::string status = ui_text(texts::account_setup::verifying_account);
  auto generation = cells->verification->start(status);
  if (!generation)
    return show_verification_failure(cells->overlay, texts::account_setup::verification_failed,
                                     generation.error().message);
  // The task holds the slot rather than the cells, so it can deliver its outcome without keeping
  // the page's other state alive.
  core::kd_sockets::spawn_task([slot = cells->verification, generation = *generation, code = std::move(code),
                                snapshot]() mutable {
    auto outcome = na::verify_account(code, snapshot);
    // The code is spent; its copy goes with the task.
    sign_in_dialogs::wipe_secret(code);
    sign_in_dialogs::finish_task(*slot, generation, std::move(outcome));
  });
  sign_in_dialogs::show_progress_dialog(*cells->progress, cells->overlay, status);
}

void start_verification_code_request(const VerifyCellsRef& cells) {
  if (verification_tasks_busy(*cells->verification, *cells->code_request)) return;
  const kc::SessionSnapshot snapshot = kc::current_session_snapshot();
  const std::string status = ui_text(texts::account_setup::resending_code);
  auto generation = cells->code_request->start(status);
  if (!generation)
    return show_verification_failure(cells->overlay, texts::account_setup::resend_failed, generation.error().message);
  core::kd_sockets::spawn_task([slot = cells->code_request, generation = *generation, snapshot] {
    auto requested = na::request_verification_code(snapshot);
    // The slot's value type is empty, so a success is reduced to a bare "done"; only the error
    // keeps its content.
    sign_in_dialogs::finish_task(*slot, generation,
                                 requested ? kc::SignInResult<std::monostate>(std::monostate{})
                                           : kc::SignInResult<std::monostate>(tl::unexpected(requested.error())));
  });
  sign_in_dialogs::show_progress_dialog(*cells->progress, cells->overlay, status);
}

// The change is announced after the block has released the client state lock.
void leave_verification_for_sign_in() {
  {
    auto guard = kc::client_state_lock();
    kc::end_session_with_notice(guard.session(), false);
  }
  kc::mark_client_state_changed();
}

std::string verification_prompt_text() {
  std::string email = kc::client_state_lock()->email;
  const std::string trimmed(qim::trim_unicode_space(email));
  if (trimmed.empty()) return ui_text(texts::account_setup::check_your_email_and);
  return languages::fill_named_placeholder(ui_text(texts::account_setup::check_your_email_at), "{email}", trimmed);
}

}  // namespace qim_app_shared::pages::verify
