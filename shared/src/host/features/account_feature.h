#pragma once
// Signing in and the account: the sign-in, sign-up, verification and
// onboarding pages with their results, Google sign-in, password reset, the
// drawer's profile header, the account pages and the app menu.

#include <array>
#include <memory>
#include <optional>

#include "host/host_feature.h"
#include "host/host_shared.h"
#include "pages/account_flow/account_flow.h"
#include "pages/sign_in_flow/sign_in_flow.h"

namespace qim_app_shared::pages::notifications {
struct NotificationsPage;
}

namespace qim_app_shared::host {

class AccountFeature final : public HostFeature {
 public:
  /// `notifications` is the page the app menu opens and counts for.
  AccountFeature(HostShared& host, std::shared_ptr<pages::notifications::NotificationsPage> notifications);
  /// The cells of the sign-in pages (their views and actions share them).
  pages::sign_in_flow::SignInPageCells& sign_in() { return m_sign_in; }
  /// The account features' cells (Google sign-in, password reset, header, account pages).
  pages::account_flow::AccountFlowCells& account_flow() { return m_account_flow; }

  std::span<const FramePhase> phases() const override { return kPhases; }
  void frame_step(FramePhase phase, FrameContext& frame) override;
  void mount(shell::pages::PageViewsInputs& inputs, rt::OverlayHandle* overlays) override;

 private:
  static constexpr std::array kPhases{FramePhase::SignInResults, FramePhase::AccountKnown, FramePhase::PageRouted};
  void take_sign_in_results();
  void go_after_sign_in(std::optional<pages::sign_in_flow::SignInRoute> route);

  HostShared& m_host;
  std::shared_ptr<pages::notifications::NotificationsPage> m_notifications;
  pages::sign_in_flow::SignInPageCells m_sign_in;
  pages::account_flow::AccountFlowCells m_account_flow;
};

}  // namespace qim_app_shared::host
