#pragma once
// Which page the shell must show for the sign-in state: the sign-in pages
// until an account is fully set up, the landing page once it is. Derived
// afresh from the session on every frame.

#include <cstdint>
#include <optional>
#include <string>

#include "local_settings/local_settings.h"
#include "ui_common/page_kind.h"

namespace qim_app_shared::core::kd_core {
struct SignedInSession;
}

namespace qim_app_shared::host {

using ui_common::PageKind;

/// What the gate reads of the session for one frame.
struct SessionGateView {
  /// Login identifier, session token and user uuid all present.
  bool signed_in = false;
  /// User uuid and identity token both present (trimmed).
  bool identity_started = false;
  /// 2 awaiting verification, 1 awaiting the public identity, 0 otherwise.
  std::uint8_t setup_code = 0;
  /// The page the sign-in checkpoint insists on, if any.
  std::optional<PageKind> forced_page;
  /// The stored session was taken up at start and is not confirmed yet.
  bool restored = false;
  /// ... and is shown without the services; the user may move between pages.
  bool offline = false;
  /// The signed-in account (its user uuid); none when signed out.
  std::optional<std::string> account_key;
};

SessionGateView session_gate_read(const core::kd_core::SignedInSession& session);

/// The page to show now, given the page shown and the remembered page.
PageKind session_gate_page(const SessionGateView& view, PageKind current,
                           local_settings::LastViewedPage remembered);

}  // namespace qim_app_shared::host
