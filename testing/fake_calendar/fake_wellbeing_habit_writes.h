#pragma once
// The habit writes of the manage and timer dialogs on the loopback
// service's model: patching a habit (and adding or replacing a policy),
// deleting a habit, and starting, pausing, resuming, discarding or finishing
// a timer. Each checks the versions it expects and answers one outcome row
// like the habit-log writes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_wellbeing_model.h"

namespace tavik::testing {

/// True for the operations applied here.
bool is_wellbeing_habit_write(const std::string& op);

/// Applies one such write at service time `now_ms`; `changed` receives the
/// records it wrote.
FakeOutcome apply_wellbeing_habit_write(FakeWellbeingModel& model, const std::string& op,
                                        const std::string& operation_uuid, const std::string& payload_json,
                                        std::int64_t now_ms, std::vector<FakeRecord>& changed);

}  // namespace tavik::testing
