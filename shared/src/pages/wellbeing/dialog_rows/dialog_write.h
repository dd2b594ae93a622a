#pragma once
// The write side shared by the wellbeing writing dialogs: handing a
// mutation to the outbox while keeping it for an identical retry, and
// following it until the outbox has recorded it on this device.

#include <optional>
#include <string>

#include "core/wellbeing/controller_state.h"
#include "core/wellbeing/request.h"
#include "wellbeing/controller/mutation_scope.h"

namespace qim_app_shared::pages::wellbeing {

/// The dialog fields a write goes through.
struct KeptWrite {
  std::optional<core::wellbeing::WellbeingRequest>& request;  // kept until the dialog closes
  bool& saving;
  std::string& message;
};

/// Hands `request` to the outbox: kept and saving on success, else the
/// "Could not save" sentence with the error (too large: `too_large_message`
/// when given). Without a request, `invalid_message` is shown.
void submit_write(const core::wellbeing::WellbeingPageHandles& handles,
                  const wellbeing_controller::MutationScope& scope,
                  std::optional<core::wellbeing::WellbeingRequest> request, KeptWrite write,
                  const std::string& invalid_message, const std::string& too_large_message = {});

enum class WriteProgress { Idle, Waiting, Failed, Recorded };
/// While saving, asks what became of the kept write; a failure ends the
/// saving and shows the "Could not save" sentence with its error.
WriteProgress follow_write(const core::wellbeing::WellbeingPageHandles& handles,
                           const wellbeing_controller::MutationScope& scope, KeptWrite write);

}  // namespace qim_app_shared::pages::wellbeing
