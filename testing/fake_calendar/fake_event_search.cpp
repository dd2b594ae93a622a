/*
 * Installs a scripted search that walks the stored events and collects rows whose title holds the
 * needle until the limit is reached. In the callers_calendars scope it first checks the session
 * and gathers the ids of the caller's own and shared calendars, then passes over events in others.
 */
#include "testing/fake_calendar/fake_event_search.h"
#include "testing/fake_calendar/fake_row_columns.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>

namespace tavik::testing {
namespace {

std::string lower_ascii(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

}  // namespace

void install_fake_event_search(FakeCalendarService& service, EventSearchScope scope) {
  service.script("HAPI_SearchEventsAuto", [&service, scope](const FakeEnvelope& request) {
    const std::string op = request.req;
    std::set<std::string> calendars;
    if (scope == EventSearchScope::callers_calendars) {
      if (!service.accepts(request.p1, request.p2)) return HttpReply::json(FakeEnvelope::failure(op, "200003").to_json(), 401);
      for (const FakeRows& rows : {service.calendars(request.p1), service.shared_calendars(request.p1)}) {
        for (const auto& row : rows) {
          if (row.size() > calendar_column::id) calendars.insert(row[calendar_column::id]);
        }
      }
    }
    // Exactly three texts are required, though the second is not read. The session check comes
    // first, so a refused session gets 401 even for a malformed request.
    if (request.p3.size() != 3) return HttpReply::json(FakeEnvelope::failure(op, "400001").to_json());
    const std::string needle = lower_ascii(request.p3[0]);
    // Text that is not a number reads as 0, and a limit of 0 or less answers no rows.
    const long limit = std::strtol(request.p3[2].c_str(), nullptr, 10);
    FakeRows found;
    for (const auto& [id, row] : service.events()) {
      if (long(found.size()) >= limit) break;
      // An empty needle is found in every title, so it matches all events up to the limit.
      if (row.size() <= event_column::title || lower_ascii(row[event_column::title]).find(needle) == std::string::npos) continue;
      if (scope == EventSearchScope::callers_calendars && !calendars.count(row[event_column::calendar_id])) continue;
      found.push_back(row);
    }
    return HttpReply::json(FakeEnvelope::success(op, {}, std::move(found)).to_json());
  });
}

}  // namespace tavik::testing
