#pragma once
// How the loopback wellbeing service works out a habit's progress cells from
// its log: the day cell of one date under the policy in force that day and,
// under a quota schedule, the cell of the period holding it. The rules are
// the fake's own, kept simple but consistent: a day succeeds when its answer
// meets the day goal (the policy's goal, or its day goal under a quota); a
// period succeeds once it holds as many successful days as the policy's
// goal asks. Pure functions over a copy of the model.

#include <cstdint>
#include <optional>
#include <string>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/fake_calendar/fake_wellbeing_model.h"

namespace tavik::testing {

/// The cells one date of one habit touches; `period` only under a quota.
struct FakeCells {
  FakeTexts day;  // the sixteen texts of a cell row
  std::optional<FakeTexts> period;
};

/// The cells of `habit` on `date` ("%Y-%m-%d") from the live log entries,
/// with `now_ms` telling a day still open from a missed one (in the policy's
/// zone). Nothing when the habit has no live policy in force on the date or
/// the date does not read. Versions are 1: callers number them on.
std::optional<FakeCells> fake_cells_for(const FakeWellbeingModel& model, const std::string& habit,
                                        const std::string& date, std::int64_t now_ms);

}  // namespace tavik::testing
