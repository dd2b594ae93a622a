/*
 * Gives the settings page's account section callbacks that look up their data when called, not
 * values fixed at binding. Details come from the shared settings and the email from the current
 * session; the buttons queue a page change, open the sign-out dialog or start the deletion task.
 */
#include "host/settings_account_binding.h"

#include "core/account_settings/account_task.h"
#include "core/kdCore/signed_in_session.h"
#include "languages/translate.h"
#include "languages/ui_text.h"
#include "pages/sign_out_confirm/sign_out_confirm.h"
#include "texts/text_ids.h"

namespace qim_app_shared::host {

namespace kc = core::kd_core;
namespace uc = ui_common;

void bind_settings_account(pages::settings::AccountSection& section, pages::account_flow::AccountFlowCells& account,
                           const uc::ShellState& shell) {
  const auto settings = account.devices->account.settings;
  section.details = [settings]() -> std::optional<pages::settings::AccountSummary> {
    // Held until the summary is built, because id refers into the details this mutex guards.
    std::lock_guard lock(settings->mutex);
    if (!settings->details) return std::nullopt;
    const auto& id = settings->details->identity;
    return pages::settings::AccountSummary{id.primary_email, id.first_name,    id.last_name,
                                           id.telephone,     id.date_of_birth, id.account_state};
  };
  section.session_email = [] { return kc::current_session_snapshot().email; };
  // Held weakly, so the section does not keep the shell alive; once the shell is gone, a press
  // does nothing.
  section.manage_devices = [weak = std::weak_ptr(shell)] {
    if (auto cell = weak.lock()) {
      uc::host_command_push(*cell, uc::HostCommand{uc::HostCommandKind::GoToPage,
                                                   uc::PageKind::LinkedDevices, {}});
    }
  };
  // Captures a reference, so devices and overlay are read at the press, as they stand then.
  section.sign_out = [&account] {
    pages::sign_out_confirm::sign_out_confirm_dialog_show(account.devices->account, account.overlay);
  };
  section.delete_account = [slot = account.devices->account.slot] {
    const auto snapshot = kc::current_session_snapshot();
    // One snapshot must hold user uuid, session token and email; if one is empty, no task starts.
    if (snapshot.user_uuid.empty() || snapshot.session_token.empty() || snapshot.email.empty()) return;
    const auto language = languages::frame_language();
    // A refused start (a task already running) is dropped without a message.
    core::account_settings::account_deletion_start(
        slot, snapshot, std::string(languages::translate(language, texts::settings::scheduling_account_deletion)));
  };
}

}  // namespace qim_app_shared::host
