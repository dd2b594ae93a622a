#pragma once
// The write contract of the wellbeing dialogs: whether a write may be made
// now and under which scope, handing a write to the outbox, and what became
// of it. A dialog waits only until the outbox has recorded the write in the
// journal on this device; sending and retrying are the outbox's business.
// UI thread; each call takes the controller lock briefly and never nests it
// with a slot lock or the session lock.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <tl/expected.hpp>

#include "core/kdCore/signed_in_session.h"
#include "core/wellbeing/controller_state.h"
#include "core/wellbeing/outbox.h"
#include "core/wellbeing/write_failure.h"

namespace qim_app_shared::pages::wellbeing_controller {

/// The identity a write belongs to; a dialog keeps the scope it opened under.
struct MutationScope {
  std::string owner_uuid;
  std::string generation;
  std::uint64_t sign_in_generation = 0;
  bool operator==(const MutationScope&) const = default;
};

enum class MutationProgress { NotYet, Recorded };

/// The scope a write may be made under now; none while no data generation
/// is known, the outbox has not reported, its journal belongs to another
/// generation with entries still in it, its head entry waits for review, or
/// its last error blocks writing ("219903", "queue_full", "storage", "journal").
std::optional<MutationScope> mutation_scope_if_writable(core::wellbeing::WellbeingControllerCell& cell);
/// The state still belongs to `scope` (owner, data and sign-in generation).
bool mutation_scope_matches(core::wellbeing::WellbeingControllerCell& cell, const MutationScope& scope);

/// Hands `request` to the outbox and starts its task. Fails with Session
/// (no matching session, or a request of another generation), Held with the
/// block's code while writing is held back, TooLarge, Unbuildable, Busy or
/// Storage.
tl::expected<void, core::wellbeing::WriteFailure> enqueue_wellbeing_mutation(const core::wellbeing::WellbeingPageHandles& handles,
                                                           const MutationScope& scope,
                                                           core::wellbeing::WellbeingRequest request);

/// Starts the outbox task with `command`: Busy while it runs or its report
/// waits, Storage when the slot refuses. Abandons the running read, which
/// is sent again after the outbox; a new write clears the outbox's error.
tl::expected<void, core::wellbeing::WriteFailure> start_outbox_task(
    const core::wellbeing::WellbeingPageHandles& handles, core::kd_core::SessionSnapshot session,
    std::string generation, core::wellbeing::OutboxCommand command);

/// Recorded once the operation has been seen pending in the journal; not
/// yet while the outbox has no error; else the outbox's error (Session once
/// the scope no longer matches).
tl::expected<MutationProgress, core::wellbeing::WriteFailure> mutation_status(
    core::wellbeing::WellbeingControllerCell& cell, const MutationScope& scope, const std::string& operation_uuid);

/// A copy of the signed-in session for a read the dialog sends itself, with
/// the write receipt to stamp it with; Session unless it matches `scope`.
tl::expected<std::pair<core::kd_core::SessionSnapshot, std::string>, core::wellbeing::WriteFailure>
mutations_session_snapshot(
    const core::wellbeing::WellbeingPageHandles& handles, const MutationScope& scope);

/// Why writing is held back by the journal, if it is (state locked).
std::optional<core::wellbeing::WriteBlock> outbox_write_block(const core::wellbeing::WellbeingControllerState& state);

}  // namespace qim_app_shared::pages::wellbeing_controller
