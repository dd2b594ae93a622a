#pragma once
// A small read-only wellbeing dialog: a title, an optional text and the
// caller's buttons. It belongs to the wellbeing account that was current
// when it opened and closes by itself once that changes.

#include <optional>
#include <string>
#include <vector>

#include "core/wellbeing/controller_state.h"
#include "wellbeing/controller/mutation_scope.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::wellbeing_history {

using qim::vantrel_overlay::dialog::OverlayHandle;

/// The account, data generation and sign-in the wellbeing state is under;
/// none while no account is signed in.
std::optional<wellbeing_controller::MutationScope> mutation_scope_current(core::wellbeing::WellbeingControllerCell& cell);

/// Opens the dialog; nothing without a current scope.
void open_reflection_view_dialog(const OverlayHandle& overlay, const core::wellbeing::WellbeingPageHandles& handles,
                                 std::string title, std::string body,
                                 std::vector<qim::vantrel_overlay::dialog::DialogButton> buttons);

/// "History range": Today, Week and Month, with "Manage habits" on the
/// habits section and "Search" on the journal.
void open_history_range_dialog(const OverlayHandle& overlay, const core::wellbeing::WellbeingPageHandles& handles);

}  // namespace qim_app_shared::pages::wellbeing_history
