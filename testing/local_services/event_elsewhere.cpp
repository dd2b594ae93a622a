/*
 * Turns a control file into at most one event request, made out in the name of the calendar's
 * owner, and leaves the sending to the caller. Retitle and deletion share `take_change` and differ
 * in the operation name, the number of lines they need and the function that fills p3 from the
 * event's row. The file is the only state between calls: it goes once a request is built and
 * otherwise stays, so a later call tries again.
 */
#include "testing/local_services/event_elsewhere.h"

#include <fstream>
#include <functional>

#include "testing/fake_calendar/fake_row_columns.h"

namespace tavik::testing {
namespace {

const std::string& at(const FakeTexts& row, std::size_t i) {
  // Static, because the function returns a reference that must outlive the call when the row is
  // too short.
  static const std::string empty;
  return i < row.size() ? row[i] : empty;
}

// A patch that keeps everything of `row` but its title, against the
// version the services hold now.
FakeTexts retitle_patch(const FakeTexts& row, const std::string& title) {
  namespace column = event_column;
  // Slots 0 to 22; those not assigned below go out as empty strings.
  FakeTexts p3(23);
  p3[0] = at(row, column::id);
  p3[1] = at(row, column::calendar_id);
  p3[2] = title;
  p3[3] = at(row, column::description);
  p3[4] = at(row, column::location);
  p3[5] = at(row, column::start);
  p3[6] = at(row, column::end);
  p3[7] = at(row, column::all_day);
  p3[9] = at(row, column::transparency);
  p3[10] = at(row, column::repeat_rule);
  p3[13] = at(row, column::version);
  // Built from id and version, so event "e7" at version "3" gives "retitle-e7-3", and a retitle of
  // a later version gets another key.
  p3[14] = "retitle-" + p3[0] + "-" + p3[13];
  p3[15] = at(row, column::local_start);
  p3[16] = at(row, column::local_end);
  p3[19] = "another-device";
  p3[22] = at(row, column::zone);
  return p3;
}

FakeTexts deletion(const FakeTexts& row) {
  const std::string& id = at(row, event_column::id);
  return {id, at(row, event_column::calendar_id), "delete-" + id + "-" + at(row, event_column::version),
          "another-device"};
}

// The request `change` makes of the event titled as the file's first line,
// given the file's lines.
std::vector<std::pair<std::string, HttpRequestRecord>> take_change(
    const FakeCalendarService& calendar, const std::filesystem::path& file, std::size_t lines,
    const std::string& operation, const std::function<FakeTexts(const FakeTexts&, const std::vector<std::string>&)>& change) {
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return {};
  std::ifstream in(file);
  std::vector<std::string> read(lines);
  // Each needed line must be there and not empty. A retitle file holding just the title gives no
  // request and is left in place.
  for (auto& line : read) {
    if (!std::getline(in, line) || line.empty()) return {};
  }
  for (const auto& [id, row] : calendar.events()) {
    // Titles must match exactly. Rows of kind "recurrence_clone" are passed over, even when they
    // carry the same title.
    if (at(row, event_column::title) != read[0] || at(row, event_column::kind) == "recurrence_clone") continue;
    const auto owner = calendar.calendar_owner(at(row, event_column::calendar_id));
    const auto token = owner ? calendar.session_of(owner->first) : std::nullopt;
    // Without a session for the owner the search goes on, so among events of the same title the
    // first with a signed-in owner is taken.
    if (!token) continue;
    FakeEnvelope envelope;
    envelope.req = operation;
    envelope.p1 = owner->first;
    envelope.p2 = *token;
    envelope.p3 = change(row, read);
    HttpRequestRecord request;
    request.method = "POST";
    request.target = request.path = "/api/horlane/" + operation;
    request.headers["content-type"] = "application/json";
    request.body = envelope.to_json();
    // Removed before the request is handed out, so the next call does not make the same change
    // again.
    std::filesystem::remove(file, ec);
    return {{"main", std::move(request)}};
  }
  return {};
}

}  // namespace

std::vector<std::pair<std::string, HttpRequestRecord>> take_event_retitle(const FakeCalendarService& calendar,
                                                                           const std::filesystem::path& file) {
  return take_change(calendar, file, 2, "HAPI_PatchEvent",
                     [](const FakeTexts& row, const std::vector<std::string>& lines) {
                       return retitle_patch(row, lines[1]);
                     });
}

std::vector<std::pair<std::string, HttpRequestRecord>> take_event_deletion(const FakeCalendarService& calendar,
                                                                            const std::filesystem::path& file) {
  return take_change(calendar, file, 1, "HAPI_DeleteEvent",
                     [](const FakeTexts& row, const std::vector<std::string>&) { return deletion(row); });
}

}  // namespace tavik::testing
