/*
 * Connects the app menu drawer to the session, the notifications page and the about dialogs.
 * Filling the contents stores callbacks: one builds the menu model, one the header, and one
 * performs a chosen entry by translating it into the about dialogs' own action. The callbacks read
 * session and unread state when they are called, whereas language and theme are fixed when the
 * contents are filled.
 */
#include "host/app_menu_binding.h"

#include "core/horlane/client_state.h"
#include "core/kdCore/signed_in_session.h"
#include "pages/sign_out_confirm/sign_out_confirm.h"
#include "shell/dialogs/about/app_menu_action.h"
#include "shell/drawers/app_menu_sync.h"

namespace qim_app_shared::host {

namespace dr = shell::drawers;
namespace about = shell::dialogs::about;

namespace {

// What the about dialogs' menu does for an app-menu entry the drawer hands on.
about::AppMenuKind about_kind(dr::AppMenuAction action) {
  switch (action) {
    case dr::AppMenuAction::OpenPage: return about::AppMenuKind::GoToPage;
    case dr::AppMenuAction::Terms: return about::AppMenuKind::Terms;
    case dr::AppMenuAction::Privacy: return about::AppMenuKind::Privacy;
    case dr::AppMenuAction::About: return about::AppMenuKind::About;
    case dr::AppMenuAction::KeyboardShortcuts: return about::AppMenuKind::KeyboardShortcuts;
    case dr::AppMenuAction::Theme: return about::AppMenuKind::PageMenu;
    case dr::AppMenuAction::Language: return about::AppMenuKind::LanguageMenu;
    case dr::AppMenuAction::SignOut: return about::AppMenuKind::SignOut;
  }
  // Reached only by a value outside the entries above.
  return about::AppMenuKind::Nothing;
}

}  // namespace

void fill_app_menu(dr::DrawerContents& contents, const ui_common::ShellState& shell,
                   const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                   pages::account_flow::AccountFlowCells& account,
                   std::shared_ptr<pages::notifications::NotificationsPage> notifications, languages::Language language) {
  contents.app_menu_model = [notifications, language] {
    dr::AppMenuInputs in;
    in.language = language;
    // A stored session shown offline keeps its pages within reach.
    in.signed_in = core::horlane::snapshot_signed_in_session().has_value() || [] {
      // Evaluated only when there is no signed-in snapshot. The lock ends with this lambda, so it
      // is not held while the notifications mutex is taken.
      auto session = core::kd_core::client_state_lock();
      return session->restore_started && session->offline;
    }();
    {
      std::lock_guard lock(notifications->mutex);
      // While the counts are unknown the dot stays off, even if unread already holds 3.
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
    about::AppMenuAction performed;
    performed.kind = about_kind(action);
    performed.app.shell = shell;
    performed.overlay = overlay;
    // The account is captured by reference, so its devices and overlay are read when the
    // confirmation opens, not when the menu is filled.
    performed.confirm_sign_out = [&account] {
      pages::sign_out_confirm::sign_out_confirm_dialog_show(account.devices->account, account.overlay);
    };
    about::app_menu_action(performed);
  };
}

}  // namespace qim_app_shared::host
