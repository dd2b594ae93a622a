/*
 * Answers wellbeing reads and writes for the loopback calendar service from one shared state. The
 * constructor scripts a handler for each operation; a handler locks the state, lets `refusal` end
 * the request early, works on the view of the model that the requesting account has, and sends its
 * reply through `finish`. A write collects changed records, puts them into the shared model, and
 * recomputes progress cells only after unlocking. The remaining methods let a test set or inspect
 * the same state under the same mutex.
 */
#include "testing/fake_calendar/fake_wellbeing.h"

#include <date/date.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>
#include <tuple>

#include "testing/fake_calendar/fake_wellbeing_detail.h"
#include "testing/fake_calendar/fake_wellbeing_dialog_writes.h"
#include "testing/fake_calendar/fake_wellbeing_habit_writes.h"

namespace tavik::testing {
namespace {

// The pieces join into one JSON text in which each section is complete with an empty cursor, so a
// reader has no further page to ask for.
const char* const kSections =
    R"({"sections":{"habits":{"complete":true,"next_cursor":""},"policies":{"complete":true,"next_cursor":""},)"
    R"("timers":{"complete":true,"next_cursor":""}}})";

// Calendar arithmetic carries over months and years: "2024-12-31" gives "2025-01-01". Text that is
// not a date comes back unchanged.
std::string next_day(const std::string& text) {
  std::istringstream in(text);
  date::sys_days day;
  in >> date::parse("%F", day);
  return in.fail() ? text : date::format("%F", day + date::days(1));
}

// The invalidation naming one day of a habit, a range to the next day.
std::string day_invalidation(const std::string& habit, const std::string& day) {
  nlohmann::json range = nlohmann::json::object();
  range["habit_uuid"] = habit;
  range["from_date"] = day;
  range["to_date"] = next_day(day);
  nlohmann::json out = nlohmann::json::object();
  out["habit_uuids"] = nlohmann::json::array({habit});
  out["ranges"] = nlohmann::json::array({range});
  out["sections"] = nlohmann::json::array({"windows"});
  return out.dump();
}

std::string utc_day_of(std::int64_t ms) {
  // Rounds down, not towards zero, so -1 ms falls on 1969-12-31 and not on 1970-01-01.
  return date::format("%F", date::floor<date::days>(date::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(ms))));
}

// The days from `first` to `last`, both included, at most the last 366.
std::vector<std::string> days_up_to(const std::string& first, const std::string& last) {
  date::sys_days from, to;
  std::istringstream a(first), b(last);
  a >> date::parse("%F", from);
  b >> date::parse("%F", to);
  // A start after the end gives no days, as for a habit that begins in the future.
  if (a.fail() || b.fail() || from > to) return {};
  // Going back 365 days with both ends counted makes 366: an end of 2024-12-31 reaches back to
  // 2024-01-01 at the earliest.
  from = std::max(from, to - date::days(365));
  std::vector<std::string> out;
  for (auto d = from; d <= to; d += date::days(1)) out.push_back(date::format("%F", d));
  return out;
}

// The stored entry a repeated answer's put or delete addressed: a repeat
// is answered with the entry as the service holds it, as the first answer
// was, so a client whose first reply was lost still learns of it.
std::optional<FakeRecord> answered_entry(const FakeWellbeingModel& model, const std::string& op,
                                         const std::string& payload_json) {
  if (op != "HAPI_PutWellbeingHabitLog" && op != "HAPI_DeleteWellbeingHabitLog") return std::nullopt;
  // Exceptions are off, so broken JSON gives a discarded value, which the object check below turns
  // away.
  const auto payload = nlohmann::json::parse(payload_json, nullptr, false);
  if (!payload.is_object()) return std::nullopt;
  // A delete names the entry at the top level as "entry_uuid", while a put carries it inside
  // "entry" as "uuid".
  const nlohmann::json* holder = &payload;
  const char* key = "entry_uuid";
  if (op == "HAPI_PutWellbeingHabitLog") {
    const auto entry = payload.find("entry");
    if (entry == payload.end() || !entry->is_object()) return std::nullopt;
    holder = &*entry;
    key = "uuid";
  }
  const auto uuid = holder->find(key);
  if (uuid == holder->end() || !uuid->is_string()) return std::nullopt;
  auto stored = model.find(uuid->get<std::string>());
  if (!stored || stored->kind != "entry") return std::nullopt;
  return stored;
}

std::int64_t system_now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

FakeWellbeing::FakeWellbeing(FakeCalendarService& service, std::string generation,
                             std::shared_ptr<SeenOperations> seen)
    : m_state(std::make_shared<State>()) {
  // Only a plain pointer is kept, so the service must outlive its use by this state.
  m_state->service = &service;
  m_state->model = FakeWellbeingModel(std::move(generation));
  // A store passed in by the caller can already hold operation uuids, and those are then answered
  // as repeats.
  m_state->seen = seen ? std::move(seen) : make_memory_seen_operations();
  // The handlers share ownership of the state, so it stays alive for them after this object is
  // gone.
  auto state = m_state;
  service.script("HAPI_GetMyWellbeingHabit", [state](const FakeEnvelope& r) { return state->read_habit(r); });
  for (const char* op : {"HAPI_PutWellbeingHabitLog", "HAPI_DeleteWellbeingHabitLog", "HAPI_CreateWellbeingHabit",
                         "HAPI_PutMyThreeGoodThings", "HAPI_DeleteMyThreeGoodThings", "HAPI_SetMyAffirmationAutomation",
                         "HAPI_PatchWellbeingHabit", "HAPI_DeleteWellbeingHabit", "HAPI_StartWellbeingTimer",
                         "HAPI_UpdateWellbeingTimer", "HAPI_FinishWellbeingTimer"}) {
    service.script(op, [state](const FakeEnvelope& r) { return state->write(r); });
  }
}

// Runs with the mutex held by the caller. An answer ends the request; nothing lets it go on, with
// `fault` still set if `finish` has to apply it. The order counts: injected faults come before the
// sign-in check, and a roll-over comes before the generation is compared, so the request that
// triggers it is already measured against the new generation.
std::optional<HttpReply> FakeWellbeing::State::refusal(const FakeEnvelope& request,
                                                       std::optional<WellbeingFault>& fault) {
  const std::string& op = request.req;
  // The delay set by hang_next serves one request: the first to get here clears it.
  if (hung[op]) {
    hung[op] = false;
    service->server().clear_behaviour(op);
  }
  // One fault is used up per request, in the order injected, even when a later check refuses that
  // request.
  if (auto queued = faults.find(op); queued != faults.end() && !queued->second.empty()) {
    fault = queued->second.front();
    queued->second.pop_front();
  }
  if (fault && fault->kind == WellbeingFault::Kind::RateLimit) {
    HttpReply limited = HttpReply::json(FakeEnvelope::failure(op, "210138").to_json(), 429);
    if (fault->retry_after) limited.headers.push_back({"Retry-After", *fault->retry_after});
    return limited;
  }
  if (fault && fault->kind == WellbeingFault::Kind::Code) {
    return HttpReply::json(FakeEnvelope::failure(op, fault->text).to_json(), fault->text == "200003" ? 401 : 200);
  }
  if (fault && fault->kind == WellbeingFault::Kind::RollOver) model.roll_over(fault->text);
  if (!service->accepts(request.p1, request.p2)) {
    return HttpReply::json(FakeEnvelope::failure(op, "200003").to_json(), 401);
  }
  // Later code reads texts 1 to 4 by index without checking again, so the size must be settled
  // here.
  if (request.p3.size() != 5 || request.p3[0] != "1") {
    return HttpReply::json(FakeEnvelope::failure(op, "219910").to_json());
  }
  if (request.p3[1] != model.generation()) {
    // The header names the generation the client should start again with.
    return finish(reply_for(op, false, "219903"), fault);
  }
  return std::nullopt;
}

// Receipt and generation are read at the time of the call, so any change to the model that the
// reply should show has to come first. The five lists of p5 start empty; a write fills 0 and 1
// with cells, 2 with outcomes and 4 with invalidations.
FakeEnvelope FakeWellbeing::State::reply_for(const std::string& op, bool success, const std::string& code) const {
  FakeEnvelope reply = success ? FakeEnvelope::success(op) : FakeEnvelope::failure(op, code);
  reply.p2 = code;
  reply.p3 = {"1", model.generation(), model.receipt(), "", "", "0", "current",
              std::to_string(system_clock ? system_now_ms() : server_now_ms), "{}"};
  reply.p5 = {{}, {}, {}, {}, {}};
  return reply;
}

// The fault touches only the reply, after the work is done, so a write can be stored although its
// answer arrives spoiled.
HttpReply FakeWellbeing::State::finish(FakeEnvelope reply, const std::optional<WellbeingFault>& fault) const {
  if (fault) spoil_reply(*fault, reply);
  return HttpReply::json(reply.to_json());
}

HttpReply FakeWellbeing::State::write(const FakeEnvelope& request) {
  std::unique_lock lock(mutex);
  std::optional<WellbeingFault> fault;
  if (auto refused = refusal(request, fault)) return *refused;

  FakeRows outcomes;
  std::vector<FakeRecord> changed;
  std::vector<FakeRecord> repeated;  // what repeats addressed, unchanged
  // The writer's own view: another account's records are not there to touch.
  FakeWellbeingModel own = model.seen_by(request.p1);
  bool any_acknowledged = false;
  std::string refusal_code;
  auto apply = [&](const std::string& uuid, const std::string& payload) {
    // Counted before the repeat check, so repeats and refused operations add to the number too.
    ++deliveries[uuid];
    FakeOutcome outcome{uuid, "replayed"};
    if (!seen->contains(uuid)) {
      if (is_wellbeing_habit_write(request.req)) {
        outcome = apply_wellbeing_habit_write(own, request.req, uuid, payload,
                                              system_clock ? system_now_ms() : server_now_ms, changed);
      } else if (is_wellbeing_dialog_write(request.req)) {
        outcome = apply_wellbeing_dialog_write(own, request.p1, request.req, uuid, payload, changed);
      } else {
        outcome = own.apply_habit_log(request.p1, request.req, uuid, payload, changed);
      }
      // Only acknowledged operations are remembered. A refused one may come again under the same
      // uuid and is then tried afresh.
      if (outcome.acknowledged()) {
        seen->add(uuid);
        applied.push_back(payload);
      }
    } else if (auto entry = answered_entry(own, request.req, payload)) {
      outcome.objects = entry->object_refs();
      repeated.push_back(std::move(*entry));
    }
    // One acknowledged item makes the whole batch a success with "000000"; if none is, the reply
    // carries the first refusal's code.
    any_acknowledged = any_acknowledged || outcome.acknowledged();
    if (!outcome.acknowledged() && refusal_code.empty()) refusal_code = outcome.code;
    outcomes.push_back(outcome.row());
  };
  // A single write travels in p3, a batch as uuid and payload pairs in p4. With any p4 row present
  // the p3 pair is not applied, and a p4 row of another size gets no outcome.
  if (request.p4.empty()) apply(request.p3[2], request.p3[4]);
  for (const auto& item : request.p4) {
    if (item.size() == 2) apply(item[0], item[1]);
  }
  for (auto& r : changed) {
    // `own` is a separate view, so changes reach the shared model through this loop. The owner is
    // filled in first, and by reference, so the reply rows below carry it as well.
    if (r.owner.empty()) r.owner = request.p1;
    model.put(r);
  }
  // Advances even if each item was refused or repeated, and before the reply is built, so the
  // reply carries the new receipt.
  model.next_receipt();
  FakeEnvelope reply = reply_for(request.req, any_acknowledged, any_acknowledged ? "000000" : refusal_code);
  for (const auto& r : changed) reply.p4.push_back(r.row());
  for (const auto& r : repeated) reply.p4.push_back(r.row());
  reply.p5[2] = std::move(outcomes);

  // An answer changes the progress the service shows for its day (and its
  // period), so the reply carries the cells worked out anew and names each
  // day it touched, once, so clients load it again. The cells keep their own
  // lock, taken after this one is released.
  std::vector<FakeRecord> entries;
  std::copy_if(changed.begin(), changed.end(), std::back_inserter(entries),
               [](const FakeRecord& r) { return r.kind == "entry"; });
  entries.insert(entries.end(), repeated.begin(), repeated.end());
  std::set<std::pair<std::string, std::string>> named;
  for (const auto& e : entries) {
    // Two entries of one habit on the same day give a single invalidation; an entry without a date
    // gives none.
    if (e.date.empty() || !named.insert({e.parent_uuid, e.date}).second) continue;
    reply.p5[4].push_back({day_invalidation(e.parent_uuid, e.date)});
  }
  // A new habit's days from its start up to today are worked out at once,
  // so its progress shows before its first answer does.
  const std::string today = utc_day_of(system_clock ? system_now_ms() : server_now_ms);
  for (const auto& r : changed) {
    if (request.req != "HAPI_CreateWellbeingHabit" || r.kind != "habit" || r.deleted) continue;
    for (const auto& day : days_up_to(r.date, today)) {
      FakeRecord touched;
      touched.kind = "entry";
      touched.parent_uuid = r.uuid;
      touched.date = day;
      entries.push_back(std::move(touched));
    }
  }
  // Copied under the lock because on_entries_written may replace it meanwhile. Once unlocked, the
  // callback can use methods such as model() that take the mutex.
  const CellRecompute recompute = recompute_cells;
  lock.unlock();
  if (recompute && !entries.empty()) std::tie(reply.p5[0], reply.p5[1]) = recompute(entries);
  return finish(std::move(reply), fault);
}

HttpReply FakeWellbeing::State::read_habit(const FakeEnvelope& request) {
  std::lock_guard lock(mutex);
  std::optional<WellbeingFault> fault;
  if (auto refused = refusal(request, fault)) return *refused;
  // Reads that were refused leave no receipt here.
  read_receipts.push_back(request.p3[3]);
  std::vector<std::string> named;
  const auto payload = nlohmann::json::parse(request.p3[4], nullptr, false);
  // A payload that is unreadable or has no such list leaves `named` empty instead of failing the
  // read, and items that are not strings are passed over.
  if (payload.is_object() && payload.contains("habit_uuids") && payload["habit_uuids"].is_array()) {
    for (const auto& u : payload["habit_uuids"]) {
      if (u.is_string()) named.push_back(u.get<std::string>());
    }
  }
  FakeEnvelope reply = reply_for(request.req, true, "000000");
  reply.p3[8] = kSections;
  const FakeWellbeingModel own = model.seen_by(request.p1);
  reply.p4 = own.habit_read(named);
  for (auto& row : fake_timer_rows(own, named)) reply.p4.push_back(std::move(row));
  return finish(std::move(reply), fault);
}

// Replaces the earlier callback; an empty one turns the recomputation off.
void FakeWellbeing::on_entries_written(CellRecompute recompute) {
  std::lock_guard lock(m_state->mutex);
  m_state->recompute_cells = std::move(recompute);
}

void FakeWellbeing::put_record(FakeTexts record) {
  std::lock_guard lock(m_state->mutex);
  // A row that cannot be read as a record is dropped silently. Unlike in a write, no owner is
  // filled in.
  if (auto r = FakeRecord::from_row(record)) m_state->model.put(std::move(*r));
}

// The change runs under the mutex, so no request sees it half made.
void FakeWellbeing::edit(const std::function<void(FakeWellbeingModel&)>& change) {
  std::lock_guard lock(m_state->mutex);
  change(m_state->model);
}

// Returns a copy, so later requests do not alter what the caller holds.
FakeWellbeingModel FakeWellbeing::model() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->model;
}

FakeWellbeingModel FakeWellbeing::model_for(const std::string& owner) const {
  std::lock_guard lock(m_state->mutex);
  return m_state->model.seen_by(owner);
}

// Fixes the time in replies and the last day worked out for a new habit, until use_system_clock is
// called.
void FakeWellbeing::set_server_now_ms(std::int64_t ms) {
  std::lock_guard lock(m_state->mutex);
  m_state->server_now_ms = ms;
  m_state->system_clock = false;
}

void FakeWellbeing::use_system_clock() {
  std::lock_guard lock(m_state->mutex);
  m_state->system_clock = true;
}

std::vector<std::string> FakeWellbeing::read_receipts() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->read_receipts;
}

void FakeWellbeing::inject(const std::string& op, WellbeingFault fault) {
  std::lock_guard lock(m_state->mutex);
  m_state->faults[op].push_back(std::move(fault));
}

void FakeWellbeing::hang_next(const std::string& op, std::chrono::milliseconds how_long) {
  {
    std::lock_guard lock(m_state->mutex);
    // Set before the delay is installed, so that a delayed request finds the flag and clears the
    // delay.
    m_state->hung[op] = true;
  }
  m_state->service->server().set_behaviour(op, RouteBehaviour{.delay = how_long});
}

// Payloads stand in the order they were acknowledged; repeats do not add to them.
std::vector<std::string> FakeWellbeing::applied() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->applied;
}

std::size_t FakeWellbeing::deliveries(const std::string& uuid) const {
  std::lock_guard lock(m_state->mutex);
  auto found = m_state->deliveries.find(uuid);
  return found == m_state->deliveries.end() ? 0 : found->second;
}

}  // namespace tavik::testing
