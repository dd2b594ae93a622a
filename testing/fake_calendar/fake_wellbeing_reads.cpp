/*
 * Answers the six wellbeing read operations from the model and from the cells, markers and change
 * log held here. A request passes through serve(), which takes the lock, plays a queued fault,
 * checks the request and then calls the operation's handler. Entry writes come in by a callback
 * that recomputes the affected cells, so later reads show them. Long lists are cut into pages
 * whose cursors are a letter and an offset into a list that is rebuilt for each request.
 */
#include "testing/fake_calendar/fake_wellbeing_reads.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <set>
#include <variant>

#include <nlohmann/json.hpp>

#include "testing/fake_calendar/fake_row_columns.h"
#include "testing/fake_calendar/fake_wellbeing_cells.h"

namespace tavik::testing {

using nlohmann::json;

// One mutex guards everything here. serve() and recompute() take it themselves, and the handlers
// and helpers expect it to be held; it is not recursive, so a handler must not call recompute().
struct FakeWellbeingReads::State {
  std::mutex mutex;
  // Neither pointer is owned. Both objects must still exist whenever a read or the entries
  // callback runs.
  FakeWellbeing* wellbeing = nullptr;
  FakeCalendarService* service = nullptr;
  // Keyed by habit uuid and date. The map's order is also the order in which window pages deliver
  // the cells, so it has to stay the same from page to page.
  std::map<std::pair<std::string, std::string>, FakeTexts> cells;
  // Keyed by habit uuid and the period's start date.
  std::map<std::pair<std::string, std::string>, FakeTexts> periods;
  // Sync cursors are positions in this list, so entries are only appended; removing one would
  // shift the cursors that clients hold.
  std::vector<FakeWellbeingChange> log;
  std::map<std::pair<std::string, std::string>, FakeRecord> markers;  // (owner, date)
  std::optional<std::pair<std::string, std::int64_t>> affirmation;
  std::optional<std::int64_t> server_now_ms;  // unset: the system clock
  // JSON text; while it is empty, Bootstrap leaves the member out.
  std::string current_dates;
  // 0 puts all matching cells on one page.
  std::size_t window_page = 0;
  // 0 leaves the page size to the request's limit.
  std::size_t habit_page = 0;
  // The settings body an account starts with; unset: none of its own.
  std::function<std::string(const std::string& owner)> new_account_settings;
  std::map<std::string, std::deque<WellbeingFault>> faults;

  struct Request {
    FakeEnvelope envelope;
    json payload;
    FakeWellbeingModel model{""};     // what the requesting account sees
    // The account's model no longer holds these records, so without this set a habit of another
    // account could not be told from one that has no record at all. Cells of the latter are still
    // shown.
    std::set<std::string> foreign;     // uuids of other accounts' records
  };

  // The request when it may be answered, else the refusal to send.
  std::variant<Request, HttpReply> admit(const FakeEnvelope& r, bool may_lack_generation) {
    const std::string& op = r.req;
    // Credentials are checked first and are the only check answered with 401; then come the
    // layout, the payload and the generation.
    if (!service->accepts(r.p1, r.p2)) return HttpReply::json(FakeEnvelope::failure(op, "200003").to_json(), 401);
    if (r.p3.size() != 5 || r.p3[0] != "1") return HttpReply::json(FakeEnvelope::failure(op, "219910").to_json());
    // The account's model and the foreign uuids come from this one snapshot, so they cannot
    // disagree.
    const FakeWellbeingModel all = wellbeing->model();
    Request out{r, json::parse(r.p3[4], nullptr, false), all.seen_by(r.p1), {}};
    for (const auto& rec : all.records()) {
      if (!rec.owner.empty() && rec.owner != r.p1) out.foreign.insert(rec.uuid);
    }
    if (!out.payload.is_object()) return HttpReply::json(FakeEnvelope::failure(op, "219910").to_json());
    // An empty generation passes where it may be lacking, but a wrong one is refused there too.
    if (r.p3[1] != out.model.generation() && !(may_lack_generation && r.p3[1].empty())) {
      // Unlike the refusals above, this one has the full envelope, so the client learns the
      // current generation from it.
      FakeEnvelope reply = envelope(out, false, "219903");
      return HttpReply::json(reply.to_json());
    }
    return out;
  }

  // Answers `raw` with `handler` once it is admitted, under the lock.
  HttpReply serve(const FakeEnvelope& raw, bool may_lack_generation, HttpReply (State::*handler)(Request&)) {
    std::lock_guard lock(mutex);
    // Faults come before admission. One is used up even by a request that would be refused, and a
    // roll-over is already in force when the generation is compared, so a request naming the old
    // generation gets "219903".
    if (auto refused = scripted_fault(raw.req)) return *refused;
    auto admitted = admit(raw, may_lack_generation);
    if (auto* refused = std::get_if<HttpReply>(&admitted)) return *refused;
    return (this->*handler)(std::get<Request>(admitted));
  }

  // The next queued fault of `op`: a bare code or a rate limit answers
  // instead of the read; a roll-over starts the new generation first.
  std::optional<HttpReply> scripted_fault(const std::string& op) {
    auto queued = faults.find(op);
    if (queued == faults.end() || queued->second.empty()) return std::nullopt;
    // Copied before the pop, which destroys the queued one.
    const WellbeingFault fault = queued->second.front();
    queued->second.pop_front();
    switch (fault.kind) {
      case WellbeingFault::Kind::RateLimit: {
        HttpReply limited = HttpReply::json(FakeEnvelope::failure(op, "210138").to_json(), 429);
        if (fault.retry_after) limited.headers.push_back({"Retry-After", *fault.retry_after});
        return limited;
      }
      case WellbeingFault::Kind::Code:
        return HttpReply::json(FakeEnvelope::failure(op, fault.text).to_json(), fault.text == "200003" ? 401 : 200);
      case WellbeingFault::Kind::RollOver:
        wellbeing->edit([&](FakeWellbeingModel& m) { m.roll_over(fault.text); });
        return std::nullopt;
      default:
        return std::nullopt;
    }
  }

  FakeEnvelope envelope(const Request& r, bool success, const std::string& code) const {
    FakeEnvelope e = success ? FakeEnvelope::success(r.envelope.req) : FakeEnvelope::failure(r.envelope.req, code);
    e.p2 = code;
    // Handlers overwrite the texts that depend on the operation: 3 is the sync head, 4 the next
    // cursor, 5 whether more follows and 8 the metadata JSON.
    e.p3 = {"1", r.model.generation(), r.model.receipt(), "", "", "0", "current", std::to_string(now_ms()), "{}"};
    // Handlers fill these tables by index: 0 holds day cells, 1 period cells and 4 invalidations.
    e.p5 = {{}, {}, {}, {}, {}};
    return e;
  }

  static std::string text(const json& payload, const char* key) {
    auto it = payload.find(key);
    return it != payload.end() && it->is_string() ? it->get<std::string>() : std::string();
  }
  static std::size_t number(const json& payload, const char* key, std::size_t fallback) {
    auto it = payload.find(key);
    // Negative, fractional or textual numbers give the fallback. A 0 is passed on, so callers
    // raise it to 1 to keep a page from being empty without end.
    return it != payload.end() && it->is_number_unsigned() ? it->get<std::size_t>() : fallback;
  }
  // "<letter><offset>" cursors; an empty cursor is offset 0.
  static std::optional<std::size_t> offset(const std::string& cursor, char letter) {
    // With the letter 'h', "h20" gives 20, while "h" alone and "w20" give nothing. Text after the
    // digits is ignored.
    if (cursor.empty()) return 0;
    if (cursor[0] != letter || cursor.size() == 1) return std::nullopt;
    try {
      return static_cast<std::size_t>(std::stoull(cursor.substr(1)));
    } catch (...) {
      return std::nullopt;
    }
  }
  static json section(bool complete, const std::string& next) {
    return json{{"complete", complete}, {"next_cursor", next}};
  }
  std::int64_t now_ms() const {
    if (server_now_ms) return *server_now_ms;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  // The position after the last logged change: "c3" once three are logged.
  std::string sync_head() const { return "c" + std::to_string(log.size()); }

  // A habit's live records followed by its policies.
  static FakeRows habit_rows(const FakeWellbeingModel& model, const std::vector<std::string>& habits) {
    // The habits come in the order given, and uuids without a record are skipped; the policies
    // follow in record order.
    FakeRows rows;
    for (const auto& h : habits) {
      if (auto r = model.find(h)) rows.push_back(r->row());
    }
    for (const auto& r : model.records()) {
      if (r.kind == "policy" && std::find(habits.begin(), habits.end(), r.parent_uuid) != habits.end()) {
        rows.push_back(r.row());
      }
    }
    return rows;
  }
  static std::vector<std::string> live_habits(const FakeWellbeingModel& model) {
    std::vector<std::string> out;
    for (const auto& r : model.records()) {
      if (r.kind == "habit" && !r.deleted) out.push_back(r.uuid);
    }
    return out;
  }

  // Whether the account of `r` may see the record (a habit for its cells):
  // anything but another account's.
  static bool sees(const Request& r, const std::string& uuid) { return !r.foreign.contains(uuid); }

  // An account's first Bootstrap finds the settings every account starts
  // with, when the service is told to give them.
  void settle_settings(Request& r) {
    if (!new_account_settings) return;
    // Settings without an owner are visible to the account and count as well, so a seeded record
    // keeps the default from being added. A deleted one does not count.
    for (const auto& rec : r.model.records()) {
      if (rec.kind == "settings" && !rec.deleted) return;
    }
    // The callback runs under the lock, so it must not call back into this object.
    FakeRecord settings{"settings", FakeWellbeingModel::derive_entry_uuid(r.envelope.p1, "settings", "", ""), 1, "",
                        false, "", "", new_account_settings(r.envelope.p1), r.envelope.p1};
    wellbeing->edit([&](FakeWellbeingModel& m) { m.put(settings); });
    // The request's model is a snapshot from before the edit; without a fresh one, this first
    // Bootstrap would not carry the new settings.
    r.model = wellbeing->model_for(r.envelope.p1);
  }

  HttpReply bootstrap(Request& r) {
    settle_settings(r);
    const std::string from = text(r.payload, "from_date");
    const std::string to = text(r.payload, "to_date");
    FakeEnvelope e = envelope(r, true, "000000");
    for (const auto& rec : r.model.records()) {
      if (!rec.deleted) e.p4.push_back(rec.row());
    }
    // The span includes its first day but not its last: 2024-03-01 to 2024-03-08 takes the 7th and
    // leaves out the 8th. Comparing text works because the dates are written year first with fixed
    // widths. Without a from date everything is taken.
    auto in_span = [&](const std::string& day) { return from.empty() || (day >= from && day < to); };
    for (const auto& [key, row] : cells) {
      if (in_span(key.second) && sees(r, key.first)) e.p5[0].push_back(row);
    }
    for (const auto& [key, row] : periods) {
      // A period is chosen by its start date, so one that began before the span is left out even
      // if it reaches into it.
      if (in_span(key.second) && sees(r, key.first)) e.p5[1].push_back(row);
    }
    json meta{{"sections", {{"habits", section(true, "")}}}};
    if (!from.empty()) meta["from_date"] = from, meta["to_date"] = to;
    // Parsed first so that it is embedded as JSON rather than as a quoted string.
    if (!current_dates.empty()) meta["current_dates"] = json::parse(current_dates, nullptr, false);
    // Read under the same lock as the change log, so a sync that starts from this cursor gets
    // every change logged later.
    e.p3[3] = sync_head();
    e.p3[8] = meta.dump();
    return HttpReply::json(e.to_json());
  }

  static bool names_only_seen_habits(const Request& r, const std::string& invalidation) {
    const json parsed = json::parse(invalidation, nullptr, false);
    auto habits = parsed.is_object() ? parsed.find("habit_uuids") : parsed.end();
    // An invalidation that names no habits, or cannot be read as an object, is passed on.
    if (habits == parsed.end() || !habits->is_array()) return true;
    // One habit of another account is enough to hold back the whole invalidation.
    return std::all_of(habits->begin(), habits->end(),
                       [&](const json& h) { return !h.is_string() || sees(r, h.get<std::string>()); });
  }

  HttpReply sync(Request& r) {
    const std::string cursor = text(r.payload, "cursor");
    // offset() would read an empty cursor as 0, but a sync has to start from a position the client
    // was given, so it is refused here. A cursor equal to the log's size is valid and gives an
    // empty page.
    auto from = cursor.empty() ? std::nullopt : offset(cursor, 'c');
    if (!from || *from > log.size()) return HttpReply::json(envelope(r, false, "219910").to_json());
    const std::size_t limit = std::max<std::size_t>(1, number(r.payload, "limit", 100));
    // The limit counts logged changes, not rows. With 5 changes, cursor "c2" and limit 2, changes
    // 2 and 3 are sent and the reply says "c4" with more to come; the next request ends at "c5".
    const std::size_t end = std::min(log.size(), *from + limit);
    FakeEnvelope e = envelope(r, true, "000000");
    for (std::size_t i = *from; i < end; ++i) {
      for (const auto& row : log[i].records) {
        // Text 1 of a record row is its uuid. Rows held back still count as passed, so the cursor
        // moves over them and the client does not stall on a page with nothing to show.
        if (row.size() > 1 && sees(r, row[1])) e.p4.push_back(row);
      }
      for (const auto& inv : log[i].invalidations) {
        if (names_only_seen_habits(r, inv)) e.p5[4].push_back({inv});
      }
    }
    e.p3[3] = "c" + std::to_string(end);
    // Other lists end with an empty cursor; this one always gives a position, since the client
    // continues from it next time.
    e.p3[4] = e.p3[3];
    e.p3[5] = end < log.size() ? "1" : "0";
    e.p3[8] = json{{"sections", {{"sync", section(end == log.size(), e.p3[3])}}}}.dump();
    return HttpReply::json(e.to_json());
  }

  HttpReply habits(Request& r) {
    auto from = offset(text(r.payload, "cursor"), 'h');
    auto all = live_habits(r.model);
    // The catalogue's search finds habits by their title, letters compared without case.
    if (const std::string search = folded(text(r.payload, "search")); !search.empty()) {
      // Filtering comes before paging, so offsets count matches only, and a client has to repeat
      // the same search with each cursor.
      std::erase_if(all, [&](const std::string& uuid) {
        // The dereference relies on the uuids having been taken from this same model just above.
        const json body = json::parse(r.model.find(uuid)->body, nullptr, false);
        return !body.is_object() || folded(text(body, "title")).find(search) == std::string::npos;
      });
    }
    if (!from || *from > all.size()) return HttpReply::json(envelope(r, false, "219910").to_json());
    std::size_t size = number(r.payload, "limit", 100);
    // The configured page size can lower the request's limit but not raise it. Five habits with a
    // limit of 100 and a page size of 2 give the cursors "h2", "h4" and then an empty one.
    if (habit_page) size = std::min(size, habit_page);
    const std::size_t end = std::min(all.size(), *from + std::max<std::size_t>(1, size));
    FakeEnvelope e = envelope(r, true, "000000");
    // Policies travel with their habits and do not count towards the page size.
    e.p4 = habit_rows(r.model, {all.begin() + static_cast<std::ptrdiff_t>(*from), all.begin() + static_cast<std::ptrdiff_t>(end)});
    const bool complete = end == all.size();
    const std::string next = complete ? "" : "h" + std::to_string(end);
    e.p3[4] = next;
    e.p3[5] = complete ? "0" : "1";
    e.p3[8] = json{{"sections", {{"habits", section(complete, next)}}}}.dump();
    return HttpReply::json(e.to_json());
  }

  HttpReply windows(Request& r) {
    auto list = r.payload.find("windows");
    // Exactly one window per request is accepted; an empty list or a second window is refused.
    if (list == r.payload.end() || !list->is_array() || list->size() != 1 || !(*list)[0].is_object()) {
      return HttpReply::json(envelope(r, false, "219910").to_json());
    }
    const json& w = (*list)[0];
    const std::string from = text(w, "from_date");
    const std::string to = text(w, "to_date");
    std::vector<std::string> habits;
    if (auto h = w.find("habit_uuids"); h != w.end() && h->is_array()) {
      for (const auto& u : *h) {
        // Habits of other accounts are dropped without an error, and the page's "habit_uuids"
        // below repeats only those that were kept.
        if (u.is_string() && sees(r, u.get<std::string>())) habits.push_back(u.get<std::string>());
      }
    }
    auto start = offset(text(w, "cursor"), 'w');
    if (!start) return HttpReply::json(envelope(r, false, "219910").to_json());
    FakeRows matching;
    for (const auto& [key, row] : cells) {
      if (std::find(habits.begin(), habits.end(), key.first) != habits.end() && key.second >= from &&
          key.second < to) {
        matching.push_back(row);
      }
    }
    // Without a configured size the page is one larger than the matches, so it holds them all.
    // With a size of 3 and 7 matches the cursors are "w3", "w6" and then an empty one.
    const std::size_t size = window_page ? window_page : matching.size() + 1;
    const std::size_t end = std::min(matching.size(), *start + size);
    FakeEnvelope e = envelope(r, true, "000000");
    // A start beyond the matches gives an empty, complete page here, whereas the habit list
    // refuses such a cursor.
    for (std::size_t i = std::min(*start, matching.size()); i < end; ++i) e.p5[0].push_back(matching[i]);
    const bool complete = end == matching.size();
    const std::string next = complete ? "" : "w" + std::to_string(end);
    json page{{"index", 0},        {"from_date", from}, {"to_date", to}, {"habit_uuids", habits},
              {"complete", complete}, {"next_cursor", next}, {"token", ""}, {"unchanged", false}};
    e.p3[8] = json{{"windows", json::array({page})}}.dump();
    return HttpReply::json(e.to_json());
  }

  static std::string folded(std::string t) {
    // Works byte by byte. The unsigned char matters because std::tolower is undefined for negative
    // values, which the bytes of non-ASCII text can be when char is signed.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return t;
  }

  // Whether a reflection body holds `search` in one of its texts, letters
  // compared without case.
  static bool reflection_holds(const std::string& body, const std::string& search) {
    const std::string wanted = folded(search);
    const json parsed = json::parse(body, nullptr, false);
    auto items = parsed.is_object() ? parsed.find("items") : parsed.end();
    if (items == parsed.end() || !items->is_array()) return false;
    for (const auto& item : *items) {
      // Each text is searched on its own, so a phrase that runs from "text" into "why" is not
      // found.
      for (const char* key : {"text", "why"}) {
        if (item.is_object() && folded(text(item, key)).find(wanted) != std::string::npos) return true;
      }
    }
    return false;
  }

  // The day markers of the account's journal in [from, to): the stored
  // reflections as they are now, over the markers put without one; with a
  // search text, only the days whose reflection holds it.
  std::map<std::string, FakeRecord> journal_markers(const Request& r, const std::string& from, const std::string& to,
                                                   const std::string& search) const {
    const std::string& owner = r.envelope.p1;
    std::map<std::string, FakeRecord> out;
    // Put markers go in first so that the stored reflections below can replace or remove them.
    // Keying by date also sorts the days for paging.
    for (const auto& [key, rec] : markers) {
      if (key.first == owner && key.second >= from && key.second < to) out[key.second] = rec;
    }
    for (const auto& rec : r.model.records()) {
      if (rec.kind != "reflection" || rec.date < from || rec.date >= to ||
          rec.uuid != FakeWellbeingModel::derive_entry_uuid(owner, "reflection", "", rec.date)) {
        continue;
      }
      if (rec.deleted) {
        // A deleted reflection also takes away a marker that was put for the same day.
        out.erase(rec.date);
        continue;
      }
      const json body = json::parse(rec.body, nullptr, false);
      const bool complete = body.is_object() && body.value("complete", false);
      const json marker{{"complete", complete}, {"date", rec.date}, {"revision", rec.revision}, {"version", rec.version}};
      out[rec.date] = FakeRecord{"reflection_marker", rec.uuid, rec.version, rec.revision, false, "", rec.date,
                                 marker.dump()};
    }
    if (!search.empty()) {
      std::erase_if(out, [&](const auto& entry) {
        // A marker carries the uuid of its reflection, so the text can be looked up by it. A
        // marker without a stored reflection has nothing to search and drops out.
        const auto stored = r.model.find(entry.second.uuid);
        return !stored || stored->deleted || !reflection_holds(stored->body, search);
      });
    }
    return out;
  }

  HttpReply reflections(Request& r) {
    const std::string from = text(r.payload, "from_date");
    const std::string to = text(r.payload, "to_date");
    auto start = offset(text(r.payload, "cursor"), 'r');
    if (!start) return HttpReply::json(envelope(r, false, "219910").to_json());
    FakeRows rows;
    // Worked out again for each page, so an offset applies to the journal as it is now. With 45
    // days and the default limit of 20 the cursors are "r20", "r40" and then an empty one.
    for (const auto& [date, rec] : journal_markers(r, from, to, text(r.payload, "search"))) rows.push_back(rec.row());
    const std::size_t limit = std::max<std::size_t>(1, number(r.payload, "limit", 20));
    const std::size_t end = std::min(rows.size(), *start + limit);
    FakeEnvelope e = envelope(r, true, "000000");
    for (std::size_t i = std::min(*start, rows.size()); i < end; ++i) e.p4.push_back(rows[i]);
    const bool complete = end == rows.size();
    const std::string next = complete ? "" : "r" + std::to_string(end);
    e.p3[4] = next;
    e.p3[5] = complete ? "0" : "1";
    e.p3[8] = json{{"sections", {{"reflections", section(complete, next)}}}}.dump();
    return HttpReply::json(e.to_json());
  }

  HttpReply affirmations(Request& r) {
    FakeEnvelope e = envelope(r, true, "000000");
    // What the account saved, else the automation every account starts with.
    if (auto saved = r.model.find(FakeWellbeingModel::derive_entry_uuid(r.envelope.p1, "affirmations", "", ""))) {
      e.p4.push_back(saved->row());
    } else if (affirmation) {
      // The configured automation gets the same uuid a saved one is looked up by. At version 0 its
      // revision is empty, as for other records. With neither a saved nor a configured one, the
      // reply succeeds without rows.
      FakeRecord rec{"affirmations",
                     FakeWellbeingModel::derive_entry_uuid(r.envelope.p1, "affirmations", "", ""),
                     affirmation->second,
                     affirmation->second > 0 ? revision_of(affirmation->second) : "",
                     false,
                     "",
                     "",
                     affirmation->first};
      e.p4.push_back(rec.row());
    }
    e.p3[8] = json{{"sections", {{"affirmations", section(true, "")}}}}.dump();
    return HttpReply::json(e.to_json());
  }

  // Stores `row` under `key` one version past the cell it replaces.
  static const FakeTexts& store_cell(std::map<std::pair<std::string, std::string>, FakeTexts>& map,
                                     std::pair<std::string, std::string> key, FakeTexts row) {
    // The version the row came with is ignored: a cell replacing version 4 becomes 5, and a first
    // cell, or one replacing an unreadable version, becomes 1.
    std::int64_t version = 0;
    if (auto old = map.find(key); old != map.end()) {
      try {
        version = std::stoll(old->second[cell_column::version]);
      } catch (...) {
      }
    }
    row[cell_column::version] = std::to_string(version + 1);
    return map[std::move(key)] = std::move(row);
  }

  // The cells of the (habit, date) pairs that `entries` name, worked out
  // anew and stored; gives the day rows and the period rows.
  std::pair<FakeRows, FakeRows> recompute(const std::vector<FakeRecord>& entries) {
    // Takes the lock itself, so callers must not hold it. The cells are worked out from the whole
    // model, not from one account's view.
    std::lock_guard lock(mutex);
    const FakeWellbeingModel model = wellbeing->model();
    std::set<std::pair<std::string, std::string>> done;
    FakeRows days, period_rows;
    for (const auto& e : entries) {
      // Several entries for one habit and day give a single new cell, so its version rises once.
      // Two different days of one period still store the period's cell twice, and the later row is
      // the newer.
      if (!done.insert({e.parent_uuid, e.date}).second) continue;
      auto worked_out = fake_cells_for(model, e.parent_uuid, e.date, now_ms());
      // When no cells can be worked out, those already stored stay as they are.
      if (!worked_out) continue;
      days.push_back(store_cell(cells, {e.parent_uuid, e.date}, std::move(worked_out->day)));
      if (worked_out->period) {
        // The start date is copied out before the row is moved, because it is needed for the key.
        const std::string start = (*worked_out->period)[2];
        period_rows.push_back(store_cell(periods, {e.parent_uuid, start}, std::move(*worked_out->period)));
      }
    }
    return {std::move(days), std::move(period_rows)};
  }

  // The version itself in hex, padded to 64 digits, not a hash as in the model: version 10 ends in
  // "a".
  static std::string revision_of(std::int64_t version) {
    char buf[65];
    std::snprintf(buf, sizeof buf, "%064llx", static_cast<unsigned long long>(version));
    return buf;
  }
};

FakeWellbeingReads::FakeWellbeingReads(FakeCalendarService& service, FakeWellbeing& wellbeing)
    : m_state(std::make_shared<State>()) {
  m_state->service = &service;
  m_state->wellbeing = &wellbeing;
  // The handlers share ownership of the state, so it stays alive for as long as they are
  // registered, even after this object is gone.
  auto s = m_state;
  const struct {
    const char* op;
    HttpReply (State::*handler)(State::Request&);
  } reads[] = {
      {"HAPI_GetMyWellbeingBootstrap", &State::bootstrap},   {"HAPI_SyncMyWellbeing", &State::sync},
      {"HAPI_ListMyWellbeingHabits", &State::habits},        {"HAPI_LoadMyWellbeingWindows", &State::windows},
      {"HAPI_ListMyThreeGoodThings", &State::reflections},  {"HAPI_GetMyAffirmationAutomation", &State::affirmations},
  };
  // The recomputed rows are handed back to the writer as well as stored for later reads.
  wellbeing.on_entries_written([s](const std::vector<FakeRecord>& entries) { return s->recompute(entries); });
  for (const auto& read : reads) {
    // Only a Bootstrap may come before the client knows the generation.
    const bool may_lack_generation = read.handler == &State::bootstrap;
    // The table entry is captured by value because the table ends with the constructor.
    service.script(read.op, [s, read, may_lack_generation](const FakeEnvelope& r) {
      return s->serve(r, may_lack_generation, read.handler);
    });
  }
}

void FakeWellbeingReads::put_cell(FakeTexts cell) {
  std::lock_guard lock(m_state->mutex);
  // A row without exactly 16 texts is dropped silently. The version is stored as given, whereas a
  // recomputed cell counts on from it.
  if (cell.size() == 16) m_state->cells[{cell[0], cell[1]}] = std::move(cell);
}

void FakeWellbeingReads::refresh_cells(const std::string& habit, const std::string& date) {
  // recompute() takes only the habit and the date from an entry, so nothing else needs filling in,
  // and no entry is stored.
  FakeRecord day;
  day.kind = "entry";
  day.parent_uuid = habit;
  day.date = date;
  m_state->recompute({day});
}

void FakeWellbeingReads::put_period(FakeTexts cell) {
  std::lock_guard lock(m_state->mutex);
  if (cell.size() == 16) m_state->periods[{cell[0], cell[2]}] = std::move(cell);
}

void FakeWellbeingReads::log_change(FakeWellbeingChange change) {
  // The records are stored before the change is logged. A Bootstrap in between already has them
  // and its cursor still lies before the change, so the client may see it twice but does not miss
  // it.
  for (const auto& row : change.records) m_state->wellbeing->put_record(row);
  std::lock_guard lock(m_state->mutex);
  m_state->log.push_back(std::move(change));
}

void FakeWellbeingReads::put_reflection_marker(const std::string& owner, const std::string& date, bool complete,
                                               std::int64_t version) {
  std::lock_guard lock(m_state->mutex);
  const std::string revision = State::revision_of(version);
  json body{{"complete", complete}, {"date", date}, {"revision", revision}, {"version", version}};
  // The uuid is that of the day's reflection, which is how a search finds the text behind the
  // marker.
  m_state->markers[{owner, date}] =
      FakeRecord{"reflection_marker", FakeWellbeingModel::derive_entry_uuid(owner, "reflection", "", date), version,
                 revision, false, "", date, body.dump()};
}

void FakeWellbeingReads::set_affirmation_config(std::string body, std::int64_t version) {
  std::lock_guard lock(m_state->mutex);
  m_state->affirmation = {std::move(body), version};
}

void FakeWellbeingReads::set_server_now_ms(std::int64_t ms) {
  std::lock_guard lock(m_state->mutex);
  // From now on the clock stands still until it is set again.
  m_state->server_now_ms = ms;
}

void FakeWellbeingReads::set_current_dates(std::string json_array) {
  std::lock_guard lock(m_state->mutex);
  m_state->current_dates = std::move(json_array);
}

void FakeWellbeingReads::set_window_page_size(std::size_t cells) {
  std::lock_guard lock(m_state->mutex);
  m_state->window_page = cells;
}

void FakeWellbeingReads::inject(const std::string& op, WellbeingFault fault) {
  std::lock_guard lock(m_state->mutex);
  // Several faults for one operation are played one per request, in the order they were injected.
  m_state->faults[op].push_back(std::move(fault));
}

void FakeWellbeingReads::set_new_account_settings(std::string body) {
  // An empty body turns the default settings off by passing an empty function. Its type is spelled
  // out to select the other overload; a string would call this one again.
  if (body.empty()) return set_new_account_settings(std::function<std::string(const std::string&)>());
  set_new_account_settings([body = std::move(body)](const std::string&) { return body; });
}

void FakeWellbeingReads::set_new_account_settings(std::function<std::string(const std::string& owner)> settings_of) {
  std::lock_guard lock(m_state->mutex);
  // Takes effect at an account's next Bootstrap; accounts that already have settings keep them.
  m_state->new_account_settings = std::move(settings_of);
}

void FakeWellbeingReads::set_habit_page_size(std::size_t habits) {
  std::lock_guard lock(m_state->mutex);
  m_state->habit_page = habits;
}

}  // namespace tavik::testing
