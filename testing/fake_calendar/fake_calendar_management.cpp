/*
 * Lets a signed-in user's calendar list be edited through requests: each operation is a script on
 * the service that reads the user's rows, changes a copy and stores it back. The four calendar
 * operations go through with_rows, which checks the session pair and the number of texts first, so
 * the handlers may index p3 directly. Events are not touched here, only the list of calendars. A
 * refusal for a missing session comes with HTTP 401, the other refusals with HTTP 200 and a code
 * in the envelope.
 */
#include "testing/fake_calendar/fake_calendar_management.h"
#include "testing/fake_calendar/fake_row_columns.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace tavik::testing {
namespace {

constexpr std::size_t kRowColumns = 23;

HttpReply reply_of(const FakeEnvelope& envelope, int status = 200) {
  return HttpReply::json(envelope.to_json(), status);
}

// Runs `change` on the signed-in user's rows; refused without a signed-in
// pair, and with "400001" when `expected` texts were not sent.
template <class Change>
HttpReply with_rows(FakeCalendarService& service, const FakeEnvelope& request, std::size_t expected, Change change) {
  if (!service.accepts(request.p1, request.p2)) return reply_of(FakeEnvelope::failure(request.req, "200003"), 401);
  if (request.p3.size() != expected) return reply_of(FakeEnvelope::failure(request.req, "400001"));
  // The handler works on a copy that is written back whole, unchanged when the handler refused.
  // Each service call takes the service's lock itself, so it must not be held here.
  FakeRows rows = service.calendars(request.p1);
  auto reply = change(rows);
  service.set_calendars(request.p1, std::move(rows));
  return reply;
}

FakeRows::iterator find_row(FakeRows& rows, const std::string& id) {
  for (auto it = rows.begin(); it != rows.end(); ++it) {
    if (!it->empty() && (*it)[calendar_column::id] == id) return it;
  }
  return rows.end();
}

void make_only_primary(FakeRows& rows, const std::string& id) {
  for (auto& row : rows) {
    // Rows too short to have a primary column are left as they are.
    if (row.size() > calendar_column::primary) {
      row[calendar_column::primary] = row[calendar_column::id] == id ? "1" : "0";
    }
  }
}

}  // namespace

void install_fake_calendar_management(FakeCalendarService& service, std::string workspace) {
  // The service copies a script before running it outside its lock, so the counter is shared
  // between the copies and atomic. Ids run cal-new-1, cal-new-2 and are not used again after a
  // deletion.
  auto next_id = std::make_shared<std::atomic<int>>(1);
  service.script("HOAPI_Directory_GetWorkspaceContext", [&service, workspace](const FakeEnvelope& request) {
    if (!service.accepts(request.p1, request.p2)) return reply_of(FakeEnvelope::failure(request.req, "200003"), 401);
    return reply_of(FakeEnvelope::success(request.req, {workspace, "", ""}));
  });
  service.script("HAPI_CreateCalendar", [&service, next_id](const FakeEnvelope& request) {
    return with_rows(service, request, 11, [&](FakeRows& rows) {
      FakeTexts row(kRowColumns);
      row[calendar_column::id] = "cal-new-" + std::to_string((*next_id)++);
      row[calendar_column::workspace] = request.p3[0];
      row[calendar_column::kind] = request.p3[1];
      row[calendar_column::owner] = request.p3[2];
      row[calendar_column::name] = request.p3[3];
      row[calendar_column::second_line] = request.p3[4];
      row[calendar_column::colour] = request.p3[5];
      row[calendar_column::primary] = request.p3[6];
      row[calendar_column::visibility] = request.p3[7];
      row[calendar_column::status] = "active";
      row[calendar_column::role] = "owner";
      row[calendar_column::flag_a] = request.p3[9];
      row[calendar_column::flag_b] = request.p3[10];
      rows.push_back(row);
      if (row[calendar_column::primary] == "1") make_only_primary(rows, row[calendar_column::id]);
      return reply_of(FakeEnvelope::success(request.req, row));
    });
  });
  service.script("HAPI_SetCalendarTextPolicy", [&service](const FakeEnvelope& request) {
    return with_rows(service, request, 3, [&](FakeRows& rows) {
      auto found = find_row(rows, request.p3[0]);
      if (found == rows.end()) return reply_of(FakeEnvelope::failure(request.req, "404001"));
      // Makes sure column 14 exists; a row already longer than 23 texts keeps its length.
      found->resize(std::max(found->size(), kRowColumns));
      (*found)[14] = request.p3[1];
      return reply_of(FakeEnvelope::success(request.req, *found));
    });
  });
  service.script("HAPI_PatchCalendar", [&service](const FakeEnvelope& request) {
    return with_rows(service, request, 12, [&](FakeRows& rows) {
      auto found = find_row(rows, request.p3[0]);
      if (found == rows.end()) return reply_of(FakeEnvelope::failure(request.req, "404001"));
      found->resize(std::max(found->size(), kRowColumns));
      // Position in the request -> column of the row; an empty text keeps the column.
      const std::pair<std::size_t, std::size_t> columns[] = {{1, 5}, {2, 6}, {3, 7},   {4, 9},  {5, 10},
                                                             {6, 11}, {8, 8}, {9, 14}, {10, 18}, {11, 19}};
      // A text at position 4 lands in column 9, for example. Position 7 has no column, and since
      // empty texts are skipped a patch cannot clear a column.
      for (const auto& [position, column] : columns) {
        if (!request.p3[position].empty()) (*found)[column] = request.p3[position];
      }
      // A copy, so the id handed to make_only_primary is not a reference into the rows it
      // rewrites.
      const FakeTexts row = *found;
      if (request.p3[8] == "1") make_only_primary(rows, row[calendar_column::id]);
      return reply_of(FakeEnvelope::success(request.req, row));
    });
  });
  service.script("HAPI_DeleteCalendar", [&service](const FakeEnvelope& request) {
    return with_rows(service, request, 2, [&](FakeRows& rows) {
      auto found = find_row(rows, request.p3[0]);
      if (found == rows.end()) return reply_of(FakeEnvelope::failure(request.req, "404001"));
      // Only the calendar's row goes; its events stay at the service.
      rows.erase(found);
      return reply_of(FakeEnvelope::success(request.req));
    });
  });
}

}  // namespace tavik::testing
