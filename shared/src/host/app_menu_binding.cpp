#include "host/app_menu_binding.h"

#include "core/horlane/client_state.h"
#include "core/kdCore/signed_in_session.h"
#include "pages/sign_out_confirm/sign_out_confirm.h"
#include "shell/dialogs/about/app_menu_action.h"
#include "shell/drawers/app_menu_sync.h"

namespace qim_app_shared::host {

namespace dr = shell::drawers;

void fill_app_menu(dr::DrawerContents& contents, const ui_common::ShellState& shell,
                   const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                   pages::account_flow::AccountFlowCells& account,
                   std::shared_ptr<pages::notifications::NotificationsPage> notifications, languages::Language language) {
  contents.app_menu_model = [notifications, language] {
    dr::AppMenuInputs in;
    in.language = language;
    // A stored session shown offline keeps its pages within reach.
    in.signed_in = core::horlane::snapshot_signed_in_session().has_value() || [] {
      auto session = core::kd_core::client_state_lock();
      return session->restore_started && session->offline;
    }();
    {
      std::lock_guard lock(notifications->mutex);
      in.unread_notifications = notifications->state.counts_known && notifications->state.unread > 0;
    }
    return dr::build_app_menu_model(in);
  };
  contents.header_view = [profile = account.profile] { return dr::app_menu_header_view(*profile); };
  contents.app_menu.shell = shell;
  contents.app_menu.overlay = overlay;
  contents.app_menu.language = language;
  contents.app_menu.theme = shell->lock()->theme;
  contents.app_menu.hooks.perform = [&account, shell, overlay](dr::AppMenuAction action) {
    namespace about = shell::dialogs::about;
    about::AppMenuAction performed;
    performed.kind = about::AppMenuKind(action);
    performed.app.shell = shell;
    performed.overlay = overlay;
    performed.confirm_sign_out = [&account] {
      pages::sign_out_confirm::sign_out_confirm_dialog_show(account.devices->account, account.overlay);
    };
    about::app_menu_action(performed);
  };
}

}  // namespace qim_app_shared::host
