#pragma once
// Loading one day's reflection for the dialog: one read through the
// account's gate, and the strict check of its single record. A day never
// written, or deleted, becomes a new empty reflection in the given zone.

#include <cstdint>
#include <memory>
#include <string>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/kdCore/signed_in_session.h"
#include "core/wellbeing/protocol.h"
#include "pages/wellbeing/reflection_dialog/reflection.h"
#include "vantrel_app/native/future.h"

namespace qim_app_shared::pages::wellbeing {

/// Its error texts: "connection", the service's six-digit code, "219910".
using ReflectionSlot = client_task::TaskSlot<ReflectionDraft>;

/// The draft of `date` from a read under `generation` for `owner_uuid`;
/// "219910" unless the reply holds exactly that day's one derived record.
tl::expected<ReflectionDraft, std::string> decode_reflection_response(const std::string& owner_uuid,
                                                                      const std::string& generation,
                                                                      const std::string& date,
                                                                      const std::string& fallback_zone,
                                                                      const core::wellbeing::WellbeingResponse& response);

/// The task body: reads the day and stores the outcome in `slot` when
/// `slot_generation` is still the slot's.
qim::vantrel_app::native::Future<void> load_reflection_task(std::shared_ptr<ReflectionSlot> slot,
                                                            std::uint64_t slot_generation,
                                                            core::kd_core::SessionSnapshot session,
                                                            std::string write_receipt, std::string generation,
                                                            std::string date, std::string fallback_zone);

}  // namespace qim_app_shared::pages::wellbeing
