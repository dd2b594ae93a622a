#pragma once
// How the loopback calendar service writes to a repeating series: every
// write names the version of the row it changes as the caller last saw it
// (the series for a split or a following deletion, the occurrence's existing
// exception for an exception), and a stale or missing one is refused with
// the code the real service answers.

#include <map>
#include <optional>
#include <string>

#include "testing/fake_calendar/fake_envelope.h"

namespace tavik::testing {

using FakeEventRows = std::map<std::string, FakeTexts>;

/// "404001" when the series is not stored in that calendar, "409001" when
/// `revision` is not its current version; nothing when the write may go on.
std::optional<std::string> check_series_revision(const FakeEventRows& events, const std::string& calendar_id,
                                                 const std::string& series_id, const std::string& revision);

/// The stored exception of one occurrence (series id and occurrence key), or
/// none.
FakeTexts* find_exception(FakeEventRows& events, const std::string& series_id, const std::string& key);

/// Refusal code of an exception request: the revision (text 14) must be the
/// existing exception's version, and empty when the occurrence has none.
std::optional<std::string> check_exception_revision(const FakeTexts* existing, const FakeTexts& p3);

/// The row an exception of occurrence `key` starts from: the clone that
/// holds the slot (its id kept), or a copy of the master without id when
/// the slot is the master's own; empty when the series has no such slot.
FakeTexts exception_base(const FakeEventRows& events, const std::string& series_id, const std::string& key);

/// Writes the texts of an exception request into its row; a cancellation
/// only marks it.
void fill_exception(FakeTexts& row, const FakeTexts& p3);

/// Removes the occurrences and exceptions of a series from `key` on.
void remove_following(FakeEventRows& events, const std::string& series_id, const std::string& key);

}  // namespace tavik::testing
