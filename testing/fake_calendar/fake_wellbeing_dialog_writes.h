#pragma once
// The writes of the wellbeing dialogs on the loopback service's model:
// creating a habit with its first policy, saving or deleting a day's
// reflection, and saving the affirmation automation. Each checks the
// version it expects and answers one outcome row like the habit-log writes.

#include <string>
#include <vector>

#include "testing/fake_calendar/fake_wellbeing_model.h"

namespace tavik::testing {

/// True for the operations applied here.
bool is_wellbeing_dialog_write(const std::string& op);

/// Applies one such write of `owner`; `changed` receives the records it wrote.
FakeOutcome apply_wellbeing_dialog_write(FakeWellbeingModel& model, const std::string& owner, const std::string& op,
                                         const std::string& operation_uuid, const std::string& payload_json,
                                         std::vector<FakeRecord>& changed);

}  // namespace tavik::testing
