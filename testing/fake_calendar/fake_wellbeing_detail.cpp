/*
 * Serves two paged listings, policies and log entries, from a model snapshot taken for each
 * request, and builds faulty date-window pages ahead of time. The constructor scripts both
 * listings with handlers that share one State, so a later setter call affects the next request. A
 * listing passes through checks, filtering and slicing, and only then may a fault rewrite its
 * paging fields. Window faults skip that path: their pages are built whole and queued on the
 * service. State holds the service and the FakeWellbeing by raw pointer, so both must outlive the
 * requests.
 */
#include "testing/fake_calendar/fake_wellbeing_detail.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

namespace tavik::testing {
namespace {

using nlohmann::json;

const char* const kPolicies = "HAPI_ListWellbeingHabitPolicies";
const char* const kLogs = "HAPI_ListMyWellbeingHabitLogs";
const char* const kWindows = "HAPI_LoadMyWellbeingWindows";
// Two generations, so that OtherGeneration can pick one that differs from the model's own even
// when the model already uses the first.
const char* const kOtherGeneration = "99999999-9999-4999-8999-999999999999";
const char* const kSecondGeneration = "88888888-8888-4888-8888-888888888888";

// A missing key, a value of another type and a payload that is no object all read as the empty
// text, so callers cannot tell them apart.
std::string text(const json& payload, const char* key) {
  auto it = payload.find(key);
  return it != payload.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Elements that are not strings are skipped rather than refused; a missing or non-array value
// gives an empty list.
std::vector<std::string> texts(const json& payload, const char* key) {
  std::vector<std::string> out;
  auto it = payload.find(key);
  if (it == payload.end() || !it->is_array()) return out;
  for (const auto& v : *it) {
    if (v.is_string()) out.push_back(v.get<std::string>());
  }
  return out;
}

// "<letter><offset>"; the empty cursor is offset 0.
std::optional<std::size_t> offset(const std::string& cursor, char letter) {
  if (cursor.empty()) return 0;
  // The letter ties a cursor to its listing: "p20" sent to the logs listing is refused, as is a
  // letter without digits.
  if (cursor.size() < 2 || cursor[0] != letter) return std::nullopt;
  std::size_t value = 0;
  for (std::size_t i = 1; i < cursor.size(); ++i) {
    if (cursor[i] < '0' || cursor[i] > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(cursor[i] - '0');
  }
  return value;
}

}  // namespace

// Rows come in the order of the model's records, not in that of `habit_uuids`; an empty list of
// habits gives no rows.
FakeRows fake_timer_rows(const FakeWellbeingModel& model, const std::vector<std::string>& habit_uuids) {
  FakeRows rows;
  for (const auto& r : model.records()) {
    if (r.kind == "timer" && std::find(habit_uuids.begin(), habit_uuids.end(), r.parent_uuid) != habit_uuids.end()) {
      rows.push_back(r.row());
    }
  }
  return rows;
}

// The date stands three times because the cell's period starts and ends on the day itself.
FakeTexts fake_day_cell(const std::string& habit, const std::string& date) {
  return {habit, date, date, date, "success", "1", R"(["boolean","","",true])", "", "", "0", "1", "1",
          "5eed0000-0000-4000-8000-0000000000ff", "0", "", "boolean"};
}

// The mutex guards the clock, page size, faults and counter; the two pointers are set once, before
// the handlers are installed.
struct FakeWellbeingDetail::State {
  std::mutex mutex;
  FakeCalendarService* service = nullptr;
  FakeWellbeing* wellbeing = nullptr;
  std::optional<std::int64_t> now_ms;  // unset: the system clock
  std::size_t page_size = 0;
  std::map<std::string, FakeListingFault> faults;
  std::size_t endless = 0;  // cursors handed out by endless listings

  // Reads now_ms without locking, so the caller must already hold the mutex, as list() and
  // queue_window_fault() do.
  std::int64_t clock_ms() const {
    if (now_ms) return *now_ms;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  FakeEnvelope envelope(const std::string& op, const FakeWellbeingModel& model, bool success,
                        const std::string& code) const {
    FakeEnvelope e = success ? FakeEnvelope::success(op) : FakeEnvelope::failure(op, code);
    e.p2 = code;
    // Nine header texts. list() later overwrites index 4 (next cursor), 5 (whether more follows)
    // and 8 (metadata JSON).
    e.p3 = {"1", model.generation(), model.receipt(), "", "", "0", "current", std::to_string(clock_ms()), "{}"};
    e.p5 = {{}, {}, {}, {}, {}};
    return e;
  }

  HttpReply list(const FakeEnvelope& r) {
    std::lock_guard lock(mutex);
    const std::string& op = r.req;
    // The session is checked before anything else is read, and this is the one refusal sent with
    // HTTP status 401.
    if (!service->accepts(r.p1, r.p2)) return HttpReply::json(FakeEnvelope::failure(op, "200003").to_json(), 401);
    // The size check must come before the reads of p3[1] and p3[4] below.
    if (r.p3.size() != 5 || r.p3[0] != "1") return HttpReply::json(FakeEnvelope::failure(op, "219910").to_json());
    const FakeWellbeingModel model = wellbeing->model_for(r.p1);
    // Checked before the payload, so a stale generation wins over a malformed request; the reply's
    // header carries the current generation.
    if (r.p3[1] != model.generation()) return HttpReply::json(envelope(op, model, false, "219903").to_json());
    // Parsing without exceptions turns bad JSON into a discarded value, which is no object and
    // ends in the refusal below.
    const json payload = json::parse(r.p3[4], nullptr, false);
    const bool policies = op == kPolicies;
    const char letter = policies ? 'p' : 'l';
    auto limit = payload.is_object() ? payload.find("limit") : payload.end();
    auto start = payload.is_object() ? offset(text(payload, "cursor"), letter) : std::nullopt;
    // The limit must be a positive JSON integer: 0, -5, 10.0 and "10" are all refused.
    if (limit == payload.end() || !limit->is_number_unsigned() || limit->get<std::size_t>() == 0 || !start) {
      return HttpReply::json(envelope(op, model, false, "219910").to_json());
    }

    FakeRows matching;
    if (policies) {
      const std::string habit = text(payload, "habit_uuid");
      for (const auto& rec : model.records()) {
        // Deleted policies are listed too; there is no filter for them here.
        if (rec.kind == "policy" && rec.parent_uuid == habit) matching.push_back(rec.row());
      }
    } else {
      const auto habits = texts(payload, "habit_uuids");
      const std::string from = text(payload, "from_date");
      const std::string to = text(payload, "to_date");
      auto deleted_too = payload.find("include_deleted");
      const bool with_deleted = deleted_too != payload.end() && deleted_too->is_boolean() && deleted_too->get<bool>();
      for (const auto& rec : model.records()) {
        // Dates compare as text, which orders zero-padded dates correctly. The end is exclusive:
        // from 2024-03-01 to 2024-03-31 leaves out the 31st.
        if (rec.kind == "entry" && std::find(habits.begin(), habits.end(), rec.parent_uuid) != habits.end() &&
            rec.date >= from && rec.date < to && (with_deleted || !rec.deleted)) {
          matching.push_back(rec.row());
        }
      }
    }
    std::size_t size = limit->get<std::size_t>();
    if (page_size) size = std::min(size, page_size);
    // With 45 matches, limit 50, page size 20 and cursor "l20", first is 20, end is 40 and the
    // next cursor is "l40". An offset past the matches is clamped and gives an empty last page.
    const std::size_t first = std::min(*start, matching.size());
    const std::size_t end = std::min(matching.size(), first + size);
    FakeEnvelope e = envelope(op, model, true, "000000");
    e.p4.assign(matching.begin() + static_cast<std::ptrdiff_t>(first), matching.begin() + static_cast<std::ptrdiff_t>(end));
    bool more = end < matching.size();
    std::string next = more ? letter + std::to_string(end) : "";
    bool section_complete = !more;
    // An operation without a set fault gets None here. Faults change only the cursor and the
    // flags; the rows stay those of the regular page.
    switch (faults[op]) {
      case FakeListingFault::None:
        break;
      case FakeListingFault::EndlessCursors:
        more = true, section_complete = false;
        // The offset lies past the matches, so following it gives an empty page that again
        // promises more: with 3 matches, "l4", then "l5". The counter is shared by both listings
        // and is not reset.
        next = letter + std::to_string(matching.size() + ++endless);
        break;
      case FakeListingFault::RepeatedCursor:
        more = true, section_complete = false;
        next = letter + std::to_string(matching.size());
        break;
      case FakeListingFault::CompleteWithMore:
        more = true, section_complete = true;
        next = letter + std::to_string(end);
        break;
    }
    e.p3[4] = next;
    e.p3[5] = more ? "1" : "0";
    e.p3[8] = json{{"sections", {{policies ? "policies" : "logs", {{"complete", section_complete}, {"next_cursor", next}}}}}}
                  .dump();
    return HttpReply::json(e.to_json());
  }

  // Describes one window of one habit. Its cursor appears only in the metadata; the header's
  // cursor stays empty and its more flag "0".
  FakeEnvelope window_page(const FakeWellbeingModel& model, const std::string& habit, const std::string& from,
                           const std::string& to, bool complete, const std::string& next, FakeRows cells) const {
    FakeEnvelope e = envelope(kWindows, model, true, "000000");
    e.p5[0] = std::move(cells);
    json page{{"index", 0},           {"from_date", from},     {"to_date", to},  {"habit_uuids", {habit}},
              {"complete", complete}, {"next_cursor", next}, {"token", ""},    {"unchanged", false}};
    e.p3[8] = json{{"windows", json::array({page})}}.dump();
    return e;
  }
};

FakeWellbeingDetail::FakeWellbeingDetail(FakeCalendarService& service, FakeWellbeing& wellbeing)
    : m_state(std::make_shared<State>()) {
  m_state->service = &service;
  m_state->wellbeing = &wellbeing;
  auto s = m_state;
  for (const char* op : {kPolicies, kLogs}) {
    // Each handler owns a share of the State, so it stays usable after the FakeWellbeingDetail
    // object is gone.
    service.script(op, [s](const FakeEnvelope& r) { return s->list(r); });
  }
}

void FakeWellbeingDetail::set_server_now_ms(std::int64_t ms) {
  m_state->wellbeing->set_server_now_ms(ms);
  std::lock_guard lock(m_state->mutex);
  m_state->now_ms = ms;
}

void FakeWellbeingDetail::set_page_size(std::size_t records) {
  std::lock_guard lock(m_state->mutex);
  m_state->page_size = records;
}

void FakeWellbeingDetail::set_listing_fault(const std::string& op, FakeListingFault fault) {
  std::lock_guard lock(m_state->mutex);
  m_state->faults[op] = fault;
}

void FakeWellbeingDetail::queue_window_fault(FakeWindowFault fault, const std::string& habit,
                                             const std::string& from_date, const std::string& to_date) {
  // Generation and receipt are fixed now, when the pages are queued; later changes to the model do
  // not reach them.
  const FakeWellbeingModel model = m_state->wellbeing->model();
  std::vector<FakeEnvelope> pages;
  {
    // Held while the pages are built, because their headers read the clock, and released before
    // they are handed to the service.
    std::lock_guard lock(m_state->mutex);
    auto page = [&](bool complete, const std::string& next, FakeRows cells) {
      pages.push_back(m_state->window_page(model, habit, from_date, to_date, complete, next, std::move(cells)));
    };
    switch (fault) {
      case FakeWindowFault::EndlessCursors:
        for (int i = 1; i <= 101; ++i) page(false, "e" + std::to_string(i), {});
        break;
      case FakeWindowFault::RepeatedCursor:
        page(false, "again", {});
        page(false, "again", {});
        break;
      case FakeWindowFault::CompleteWithCursor:
        page(true, "w1", {fake_day_cell(habit, from_date)});
        break;
      case FakeWindowFault::DayOutside:
        page(true, "", {fake_day_cell(habit, from_date), fake_day_cell(habit, to_date)});
        break;
      case FakeWindowFault::DayOnTwoPages:
        page(false, "w1", {fake_day_cell(habit, from_date)});
        page(true, "", {fake_day_cell(habit, from_date)});
        break;
      case FakeWindowFault::OtherGeneration:
        page(true, "", {});
        pages.back().p3[1] = model.generation() == kOtherGeneration ? kSecondGeneration : kOtherGeneration;
        break;
    }
  }
  for (auto& p : pages) m_state->service->queue_reply(kWindows, std::move(p));
}

}  // namespace tavik::testing
