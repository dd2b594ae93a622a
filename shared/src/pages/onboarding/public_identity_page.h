#pragma once
// The public identity step of onboarding: an account waiting for its
// display name and handle gets its identity loaded and a dialog to choose
// them. The page draws no widgets of its own; the host runs its step every
// frame whichever page is shown.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/kdCore/signed_in_session.h"
#include "core/public_identity/public_identity.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"

namespace qim_app_shared::pages::onboarding {

using core::public_identity::PublicIdentity;
using sign_in_dialogs::OverlayHandle;
using sign_in_dialogs::OverlayId;

/// The step is over: the account was finished, or the user signed out.
struct PublicIdentityDone {};
/// A loaded identity still needing a handle or name, or done; a failure is
/// the slot's error text.
using PublicIdentityOutcome = std::variant<PublicIdentity, PublicIdentityDone>;
using PublicIdentitySlot = client_task::TaskSlot<PublicIdentityOutcome>;

struct PublicIdentityPage {
  std::optional<OverlayId> dialog;
  std::optional<OverlayId> failure_dialog;
  std::string display_name;
  std::string handle;
  std::optional<PublicIdentity> loaded;
  std::uint64_t owner_generation = 0;
  std::optional<std::string> owner_user;
  bool edited = false;
};

/// The four shared cells the host holds and every dialog callback captures.
struct PublicIdentityCells {
  std::mutex page_mutex;
  PublicIdentityPage page;
  std::shared_ptr<PublicIdentitySlot> slot = std::make_shared<PublicIdentitySlot>();
  sign_in_dialogs::ProgressCellRef progress = std::make_shared<sign_in_dialogs::ProgressCell>();
  std::shared_ptr<std::atomic<bool>> submit_enabled = std::make_shared<std::atomic<bool>>(false);
  OverlayHandle overlay;
};
using PublicIdentityCellsRef = std::shared_ptr<PublicIdentityCells>;

/// Once per frame on the UI thread.
void public_identity_page_update(const PublicIdentityCellsRef& cells);
void public_identity_page_reset(const PublicIdentityCellsRef& cells);
/// Starts the load (also the failure dialog's "Refresh").
void public_identity_load_start(const PublicIdentityCellsRef& cells);
/// Both entered texts pass their rules.
bool public_identity_fields_valid(const PublicIdentityPage& page);
/// A snapshot for an operation started from the page, while the page still
/// belongs to the signed-in user and sign-in and the account waits for its
/// public identity.
std::optional<core::kd_core::SessionSnapshot> public_identity_operation_session(PublicIdentityCells& cells);
/// Stores `valid` into `submit_enabled`; a change asks for a frame.
void set_submit_enabled(PublicIdentityCells& cells, bool valid);

}  // namespace qim_app_shared::pages::onboarding
