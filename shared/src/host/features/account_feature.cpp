/*
 * Runs the sign-in and account work in three frame phases and turns its outcomes into page
 * changes. Results are polled from the cells in m_sign_in and m_account_flow, and those that carry
 * a route pass through go_after_sign_in, which queues shell commands instead of switching the page
 * itself. Mounting hands the same cells to the pages, so what a page leaves there is picked up by
 * a later frame.
 */
#include "host/features/account_feature.h"

#include "host/account_page_mounts.h"
#include "host/app_menu_binding.h"
#include "host/page_mounts.h"
#include "pages/sign_in_flow/data_folder_notice.h"
#include "pages/sign_in_flow/update_notice.h"
#include "shell/pages/page_views.h"
#include "vantrel_app/overlay_window/window_overlays.h"

namespace qim_app_shared::host {

using ui_common::HostCommand;
using ui_common::HostCommandKind;
using ui_common::PageKind;

AccountFeature::AccountFeature(HostShared& host, std::shared_ptr<pages::notifications::NotificationsPage> notifications)
    : m_host(host), m_notifications(std::move(notifications)) {
  // The login page's Create Account button moves the shell to the sign-up page.
  m_sign_in.login->go_to_create_account = [shell = std::weak_ptr(m_host.shell)] {
    // The callback holds the shell weakly, so it does not keep it alive; once the shell is gone,
    // the button does nothing.
    if (auto cell = shell.lock()) {
      ui_common::host_command_push(*cell, HostCommand{HostCommandKind::GoToPage, PageKind::CreateAccount, {}});
    }
  };
}

void AccountFeature::frame_step(FramePhase phase, FrameContext&) {
  if (phase == FramePhase::SignInResults) {
    take_sign_in_results();
  } else if (phase == FramePhase::AccountKnown) {
    // The drawer's profile header follows the session.
    pages::account_flow::header_profile_step(m_account_flow);
  } else if (phase == FramePhase::PageRouted) {
    // The account pages load the account's details while shown, and an
    // account action that ended the session leaves for the sign-in page.
    const auto page = m_host.page();
    const bool shown = page == PageKind::Settings || page == PageKind::LinkedDevices;
    // Called on other pages too, with shown false, so the step still runs when neither account
    // page is visible.
    if (pages::account_flow::account_pages_step(m_account_flow, shown, m_host.language)) {
      go_after_sign_in(pages::sign_in_flow::SignInRoute::Login);
    }
  }
}

void AccountFeature::take_sign_in_results() {
  namespace sf = pages::sign_in_flow;
  sf::show_update_notice(m_sign_in.login->overlay);
  sf::show_data_folder_notice(m_sign_in.login->overlay);
  pages::account_flow::google_sign_in_step(m_account_flow, m_sign_in);
  pages::account_flow::password_reset_step(m_account_flow);
  // Each result is routed separately: two arriving in one frame queue two page changes, in call
  // order.
  go_after_sign_in(sf::take_email_sign_in_result(m_sign_in));
  go_after_sign_in(sf::take_verification_results(m_sign_in));
  sf::step_public_identity_onboarding(m_sign_in);
  go_after_sign_in(sf::take_account_setup_result(m_sign_in));
}

void AccountFeature::go_after_sign_in(std::optional<pages::sign_in_flow::SignInRoute> route) {
  using pages::sign_in_flow::SignInRoute;
  // No route means nothing to act on, which lets the callers pass their results through unchecked
  // on every frame.
  if (!route) return;
  // The default for a route that none of the three checks below matches: the landing page derived
  // from the remembered one.
  PageKind page = ui_common::landing_page(m_host.routing.remembered());
  if (*route == SignInRoute::Verify) page = PageKind::Verify;
  if (*route == SignInRoute::Onboarding) page = PageKind::Onboarding;
  if (*route == SignInRoute::Login) page = PageKind::Login;
  ui_common::host_command_push(*m_host.shell, HostCommand{HostCommandKind::GoToPage, page, {}});
  ui_common::host_command_push(*m_host.shell, HostCommand{HostCommandKind::CloseDrawer, {}, {}});
  m_host.changed = true;
}

void AccountFeature::mount(shell::pages::PageViewsInputs& inputs, rt::OverlayHandle* overlays) {
  // A null pointer or another kind of overlay fails the cast; the flows then stay unattached, but
  // the pages are still mounted.
  if (auto* window = dynamic_cast<qim::vantrel_overlay::window::WindowOverlays*>(overlays)) {
    pages::sign_in_flow::attach_overlay(m_sign_in, window->handle());
    pages::account_flow::account_flow_attach(m_account_flow, m_sign_in, window->handle());
  }
  add_page_mounts(inputs, m_sign_in, m_notifications);
  add_account_page_mounts(inputs, m_account_flow);
  // The app menu follows the calendar rows in the drawer.
  if (inputs.overlay) {
    // The filler already set is moved into its replacement, so it must be installed before this
    // mount or its rows are lost. The closure keeps this, so the feature must outlive it.
    inputs.fill_drawer_contents = [this, calendar_rows = std::move(inputs.fill_drawer_contents),
                                   overlay = *inputs.overlay](shell::drawers::DrawerContents& contents) {
      if (calendar_rows) calendar_rows(contents);
      fill_app_menu(contents, m_host.shell, overlay, m_account_flow, m_notifications, m_host.language);
    };
  }
}

}  // namespace qim_app_shared::host
