#pragma once
// Demo wellbeing data for the loopback service: two daily yes/no habits with their
// policies, the account's settings, an affirmation automation and a month
// of day cells up to a given day, so a fresh client has something to show
// and cache.

#include <string>
#include <vector>

#include "testing/fake_calendar/fake_wellbeing.h"
#include "testing/fake_calendar/fake_wellbeing_reads.h"

namespace tavik::testing {

/// The wellbeing settings body of an account whose days count in `zone`
/// (an IANA name), weeks from Monday.
std::string demo_wellbeing_settings(const std::string& zone = "UTC");

/// The demo habits' uuids, in the order they were created.
const std::vector<std::string>& demo_wellbeing_habits();

/// Puts the two habits, their policies, the settings, the automation and
/// the cells of the 30 days ending with `today` ("%Y-%m-%d"); habits and
/// policies keep their uuids, so a second call only refreshes the cells.
/// The habits answered otherwise than yes/no: a weekly quota of glasses, a
/// rating and a duration, in that order.
const std::vector<std::string>& demo_answer_habits();

/// Puts those three habits with their policies and a month of cells
/// ending with `today`; a second call only refreshes the cells. The
/// policies count their days in `zone`.
void seed_wellbeing_answer_demo(FakeWellbeing& wellbeing, FakeWellbeingReads& reads, const std::string& today,
                                const std::string& zone = "UTC");
/// The answers of `owner` behind the demo habits' month of cells ending
/// with `today`: a yes, glasses of water and timed sessions on the days the
/// cells show met, a day rating on every day (a low one on the others); the
/// cells are then worked out anew from them, so the two always agree.
void seed_demo_answer_logs(FakeWellbeing& wellbeing, FakeWellbeingReads& reads, const std::string& owner,
                           const std::string& today);

/// The policies, the settings and the automation count their days in `zone`.
void seed_wellbeing_demo(FakeWellbeing& wellbeing, FakeWellbeingReads& reads, const std::string& today,
                         const std::string& zone = "UTC");
/// Journal entries of `owner` on `today` and several days before, some
/// complete with their three good things, some drafts: the day markers the
/// journal lists and the records the day reads answer, dated in `zone`.
void seed_demo_reflections(FakeWellbeing& wellbeing, FakeWellbeingReads& reads, const std::string& owner,
                           const std::string& today, const std::string& zone = "UTC");

}  // namespace tavik::testing
