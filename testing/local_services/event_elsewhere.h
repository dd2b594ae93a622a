#pragma once
// Changes made to an event elsewhere, at a moment a test chooses: while a
// control file exists, the next request the services answer is preceded by
// a change of the event titled as the file's first line, sent by the
// calendar's owner from another device and journaled like any client's
// change. The file then goes. A client's edit of that event, made before
// and sent after, meets a newer version of it, or none.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "testing/fake_calendar/fake_calendar_service.h"

namespace tavik::testing {

/// A retitle to the file's second line, as the request that makes it, for
/// the main port; nothing while the file is missing, unreadable or names no
/// event whose owner is signed in. A request given removes the file.
std::vector<std::pair<std::string, HttpRequestRecord>> take_event_retitle(const FakeCalendarService& calendar,
                                                                           const std::filesystem::path& file);

/// The deletion of the event, as `take_event_retitle` gives a retitle.
std::vector<std::pair<std::string, HttpRequestRecord>> take_event_deletion(const FakeCalendarService& calendar,
                                                                            const std::filesystem::path& file);

}  // namespace tavik::testing
