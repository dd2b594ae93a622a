#pragma once
// How the loopback calendar service projects a repeating series: the master
// row stands for the first occurrence, and every later occurrence of its
// rule is kept as a row of its own ("recurrence_clone", column 19 the
// series, column 21 its scheduled local start), unless an exception row
// already holds that slot. Windows then answer every occurrence in range
// the way the real service's projection does.
//
// Rules are read as far as the client and imports write them: FREQ (DAILY,
// WEEKLY, MONTHLY, YEARLY), INTERVAL, COUNT, UNTIL, BYDAY for weekly rules
// and one BYMONTHDAY for monthly ones. A rule without an end is projected
// over two years from its start.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_series_writes.h"

namespace tavik::testing {

/// The instant (UTC ms) of a local "%Y-%m-%dT%H:%M:%S" text in `zone`; a
/// time the clocks skip keeps the offset in force before the gap.
std::optional<std::int64_t> local_to_instant(const std::string& local, const std::string& zone);

/// Scheduled local starts of `rule` from `first_local` on, the first one
/// included; empty when the rule or the start cannot be read.
std::vector<std::string> occurrence_starts(const std::string& rule, const std::string& first_local,
                                           const std::string& zone);

/// Whether a row is a series master with a rule to project.
bool is_series_master(const FakeTexts& row);

/// The id of the clone that stands for the occurrence `key` of a series.
std::string series_clone_id(const std::string& series_id, const std::string& key);

/// Removes every clone of the series `series_id`.
void erase_series_clones(FakeEventRows& events, const std::string& series_id);

/// Projects the series `series_id` again from its master: its clones go,
/// and a clone is added for every later occurrence that no exception holds.
/// Nothing for a row that is not a series master with a rule.
void project_series(FakeEventRows& events, const std::string& series_id);
/// The same, when the caller knows that no exception row names the series
/// (a master just added under a new id): the other rows need no look.
void project_new_series(FakeEventRows& events, const std::string& series_id);

/// Ends the master's rule before the occurrence `key` (its UNTIL becomes
/// one second before that occurrence); nothing when the master has no rule.
void end_series_before(FakeTexts& master, const std::string& key);

/// The eleven recurrence texts the service answers for a master row.
FakeTexts recurrence_set_of(const FakeTexts& master);

}  // namespace tavik::testing
