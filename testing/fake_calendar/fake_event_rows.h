#pragma once
// How the loopback calendar service writes event rows: a new event from the
// texts of its create request, a patch checked against the version the
// caller last saw, and the version (column 23) that rises on every write.

#include <optional>
#include <string>

#include "testing/fake_calendar/fake_envelope.h"

namespace tavik::testing {

/// Column 23 read as a decimal count (anything else counts as 0), plus one.
void raise_event_version(FakeTexts& row);
/// Fills a new 36-text row from the texts of a create request.
void fill_created_event(FakeTexts& row, const FakeTexts& p3);
/// Applies a patch request to `row`; answers the failure code instead when
/// the request's version (text 13) is not the row's.
std::optional<std::string> apply_event_patch(FakeTexts& row, const FakeTexts& p3);

}  // namespace tavik::testing
