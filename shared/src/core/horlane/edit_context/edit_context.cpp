/*
 * Works out which row an edit of an event acts on, and for a repeating event which occurrence,
 * revisions and scope go with it. The usual path builds a request from the held row, sends it and
 * decodes the reply strictly. Two other paths need no service: one accepts a stand-alone event as
 * held, the other shapes held rows like a reply and passes them through the same decoder, so both
 * sources obey the same rules. The overloads at the end only unwrap held events into rows.
 */
#include "core/horlane/edit_context/edit_context.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include <date/date.h>
#include <date/tz.h>

#include "base/unicode_space.h"
#include "core/horlane/row_columns/row_columns.h"

namespace qim_app_shared::core::horlane::edit_context {
namespace {

constexpr std::size_t kRowWidth = 36;

// "%Y-%m-%dT%H:%M:%S" of an instant in `zone`; nothing outside the date range.
std::optional<std::string> local_text(std::int64_t ms, const date::time_zone* zone) {
  using namespace std::chrono;
  // Far outside any calendar date: refuse before the arithmetic can overflow.
  constexpr std::int64_t kLimitMs = 365LL * 24 * 3600 * 1000 * 30000;
  // The limit is about 30000 years either side of 1970, which also keeps the year within the 16
  // bits of the date type; the exact limit of four-digit years is tested below.
  if (ms > kLimitMs || ms < -kLimitMs) return std::nullopt;
  // Whole seconds keep "%S" from printing a fraction. Floor rounds towards the past, so -1 ms in
  // UTC reads 1969-12-31T23:59:59.
  const auto instant = date::floor<seconds>(sys_time<milliseconds>(milliseconds(ms)));
  const auto local = zone->to_local(instant);
  const auto day = date::floor<date::days>(local);
  const date::year_month_day ymd(day);
  if (!ymd.ok() || ymd.year() < date::year(-9999) || ymd.year() > date::year(9999))
    return std::nullopt;
  return date::format("%Y-%m-%dT%H:%M:%S", local);
}

}  // namespace

// "This and following" is sent as "occurrence" too; the difference is applied only when the reply
// is decoded. A row with series id " s1 " and key "2024-05-06T09:00:00" gives "s1", that key and
// "occurrence".
Texts edit_context_request(const std::string& event_id, const std::optional<Texts>& store_row,
                           EditScope scope) {
  std::string id = event_id;
  std::string key;
  if (store_row) {
    const Texts& row = *store_row;
    if (row.size() > event_column::series_id && !is_blank(row[event_column::series_id])) {
      id = std::string(qim::trim_unicode_space(row[event_column::series_id]));
    }
    // The key is taken even when the series id is blank and the id stays `event_id`; an empty key
    // means that no occurrence is named.
    if (row.size() > event_column::occurrence_key) key = row[event_column::occurrence_key];
  }
  return {id, key, scope == EditScope::All ? "all" : "occurrence"};
}

// Takes the master or stand-alone event from p3, at most one occurrence row from p4 and at most
// one recurrence detail row from p5. The scope in the result may differ from the one requested.
qim::Result<EventEditContext> decode_event_edit_context(const Texts& p3, const Rows& p4,
                                                        const Tables& p5, EditScope requested,
                                                        bool occurrence_key_sent) {
  if (p3.size() != kRowWidth || p3[event_column::id].empty() || p3[event_column::calendar_id].empty()) {
    return qim::fail("Invalid event edit response");
  }
  if (p4.size() > 1 || p5.size() > 1) return qim::fail("Invalid recurrence edit response");
  const Texts& master = p3;
  const Texts* occurrence_row = p4.empty() ? nullptr : &p4[0];
  // The width test comes first, so the column reads after it stay inside the row. The occurrence
  // must name this master as its series and lie in the same calendar.
  if (occurrence_row && (occurrence_row->size() != kRowWidth ||
                         (*occurrence_row)[event_column::calendar_id] != master[event_column::calendar_id] ||
                         (*occurrence_row)[event_column::series_id] != master[event_column::id] ||
                         (*occurrence_row)[event_column::occurrence_key].empty())) {
    return qim::fail("Occurrence belongs to another series");
  }
  std::optional<RecurrenceSet> recurrence;
  if (!p5.empty()) {
    if (p5[0].size() != 1) return qim::fail("Invalid recurrence details");
    auto parsed = parse_recurrence_set(p5[0][0]);
    if (!parsed) return tl::unexpected(parsed.error());
    if (parsed->series_id != master[event_column::id]) {
      return qim::fail("Recurrence details belong to another series");
    }
    recurrence = std::move(*parsed);
  }
  if (occurrence_row && !recurrence) return qim::fail("Missing recurrence details");
  // With no recurrence details the event stands alone, and the requested scope has no bearing on
  // it. Below this line `recurrence` is set.
  if (!recurrence) return EventEditContext{SentEvent(master), std::nullopt};

  const bool special_day = master[event_column::kind] == "special_day";
  // A special day takes its series start from the master's first date, not from the recurrence
  // details.
  const std::string series_start = special_day ? master[event_column::first_date] : recurrence->series_start;
  // A named occurrence that the reply lacks is gone; reading it as the first
  // occurrence would turn "this and following" into the whole series.
  if (!occurrence_row && occurrence_key_sent && requested != EditScope::All)
    return qim::fail("The selected occurrence is no longer available");
  // Without an occurrence row this point is reached only for "all events" or when no key was sent,
  // and the series start then stands for the occurrence.
  const std::string occurrence_start = occurrence_row ? (*occurrence_row)[event_column::occurrence_key] : series_start;
  EditScope scope = requested;
  // From the first occurrence on, "this and following" is the whole series, so the master itself
  // is edited. The suffix is stripped so that "2024-05-06" and "2024-05-06T00:00:00" count as the
  // same start.
  if (requested == EditScope::Following &&
      strip_midnight_suffix(occurrence_start) == strip_midnight_suffix(series_start))
    scope = EditScope::All;

  Texts row;
  std::string exception_revision;
  if (scope == EditScope::All) {
    row = master;
  } else {
    if (!occurrence_row) return qim::fail("The selected occurrence is no longer available");
    // Only an exception has a revision of its own. It is read from the reply's row, as the version
    // in the copy may be replaced by the master's below.
    if ((*occurrence_row)[event_column::kind] == "recurrence_exception") {
      exception_revision = (*occurrence_row)[event_column::version];
    }
    row = *occurrence_row;
    // The copy becomes a series that begins at the chosen occurrence: identity, revision, rule and
    // zone come from the series, while columns not set here, such as the title, stay the
    // occurrence's.
    if (scope == EditScope::Following) {
      row[event_column::kind] = special_day ? "special_day" : "recurrence_master";
      row[event_column::id] = master[event_column::id];
      row[event_column::version] = master[event_column::version];
      row[event_column::repeat_rule] = master[event_column::repeat_rule];
      row[event_column::zone] = recurrence->zone_name;
      if (!special_day) {
        const date::time_zone* zone = nullptr;
        try {
          // Throws for a zone name the time zone database does not know; the exception is turned
          // into a failed result here.
          zone = date::locate_zone(recurrence->zone_name);
        } catch (const std::exception& e) {
          return qim::fail(e.what());
        }
        const std::int64_t start = read_signed((*occurrence_row)[event_column::start]).value_or(0);
        const std::int64_t end = read_signed((*occurrence_row)[event_column::end]).value_or(start);
        // The series is described in wall-clock time of its own zone: 1714978800000 in
        // Europe/Berlin gives "2024-05-06T09:00:00".
        auto start_text = local_text(start, zone);
        if (!start_text) return qim::fail("Invalid occurrence start");
        auto end_text = local_text(end, zone);
        if (!end_text) return qim::fail("Invalid occurrence end");
        row[event_column::local_start] = *start_text;
        row[event_column::local_end] = *end_text;
      }
    }
  }
  EventEditContext context{SentEvent(std::move(row)), std::nullopt};
  // Filled by position, so the order must follow the fields of OccurrenceContext. The scope stored
  // is the effective one, which callers should use in place of the one they asked for.
  context.occurrence = OccurrenceContext{master[event_column::id],
                                         master[event_column::version],
                                         occurrence_start,
                                         exception_revision,
                                         *recurrence,
                                         false,
                                         scope};
  return context;
}

std::optional<EventEditContext> plain_event_edit_context(const std::string& event_id,
                                                         const std::optional<Texts>& store_row) {
  if (!store_row || text_at(*store_row, event_column::id) != event_id || event_id.empty()) return std::nullopt;
  const Texts& row = *store_row;
  // A row may name itself as its series and still be plain; a rule, the master kind or another
  // series id rules it out.
  if (text_at(row, event_column::kind) == "recurrence_master" || !text_at(row, event_column::repeat_rule).empty() ||
      (!text_at(row, event_column::series_id).empty() && text_at(row, event_column::series_id) != event_id)) {
    return std::nullopt;
  }
  return EventEditContext{SentEvent(row), std::nullopt};
}

std::optional<EventEditContext> held_series_edit_context(const std::optional<Texts>& store_row,
                                                         const std::optional<Texts>& master_row, EditScope scope) {
  if (scope == EditScope::Following || !store_row) return std::nullopt;
  Texts occurrence = *store_row;
  Texts master;
  if (master_row) {
    master = *master_row;
    // A master row without its rule cannot describe the series, so it is refused rather than taken
    // for a series with no repetition.
    if (text_at(master, event_column::kind) != "recurrence_master" || text_at(master, event_column::repeat_rule).empty()) {
      return std::nullopt;
    }
  } else {
    // One occurrence needs of its series only the id and the zone its times
    // are given in, which the occurrence's row carries: a series that began
    // before the months the pages hold still has its occurrences changed.
    const std::string& kind = text_at(occurrence, event_column::kind);
    if (scope != EditScope::This || (kind != "recurrence_clone" && kind != "recurrence_exception") ||
        text_at(occurrence, event_column::zone).empty()) {
      return std::nullopt;
    }
    master = occurrence;
    master[event_column::id] = text_at(occurrence, event_column::series_id);
    master[event_column::kind] = "recurrence_master";
    // The occurrence's version is not the series' revision, so it is cleared; the resulting
    // context carries an empty series_revision.
    master[event_column::version].clear();
  }
  const std::string series_id = text_at(master, event_column::id);
  if (series_id.empty()) return std::nullopt;
  const std::string& key = text_at(occurrence, event_column::occurrence_key);
  // Guards against pairing an occurrence with the master of another series, and against a row that
  // does not say which occurrence it is.
  if (text_at(occurrence, event_column::series_id) != series_id || key.empty()) return std::nullopt;
  // The pages keep fewer columns than the services send.
  master.resize(std::max(master.size(), kRowWidth));
  // Only grows a row, filling the new columns with empty texts. One wider than 36 columns keeps
  // its width and is refused by the decoder.
  occurrence.resize(std::max(occurrence.size(), kRowWidth));
  // What the services would answer for the series as the held master row
  // gives it.
  const Texts details = {series_id, "", text_at(master, event_column::zone), text_at(master, event_column::local_start),
                         "", text_at(master, event_column::repeat_rule), "", "", "", "", ""};
  // The decoder's error text is dropped, so callers see only that no context could be built. `key`
  // refers into `occurrence` and must not be used after this move.
  auto context = decode_event_edit_context(master, {std::move(occurrence)}, {{details}}, scope, true);
  if (!context) return std::nullopt;
  return std::move(*context);
}

qim::Result<EventEditContext> load_event_edit_context(const HorlaneClient& client,
                                                      const std::string& event_id,
                                                      const std::optional<Texts>& store_row,
                                                      EditScope scope) {
  Texts p3 = edit_context_request(event_id, store_row, scope);
  // Must be read before p3 is moved into the call. It lets the decoder tell a vanished occurrence
  // from a request that named none.
  const bool key_sent = !p3[1].empty();
  auto reply = horlane_call(client, "HAPI_GetEventEditContext", std::move(p3), {}, {});
  if (!reply) return tl::unexpected(reply.error());
  return decode_event_edit_context(reply->p3, reply->p4, reply->p5, scope, key_sent);
}

namespace {

// Copies the row out; an event that is not held stays absent, so a request then falls back to the
// bare event id.
std::optional<Texts> row_of(const std::optional<SentEvent>& event) {
  if (!event) return std::nullopt;
  return event->row();
}

}  // namespace

std::optional<EventEditContext> plain_event_edit_context(const std::string& event_id,
                                                         const std::optional<SentEvent>& held) {
  return plain_event_edit_context(event_id, row_of(held));
}

std::optional<EventEditContext> held_series_edit_context(const std::optional<SentEvent>& held,
                                                         const std::optional<SentEvent>& master, EditScope scope) {
  return held_series_edit_context(row_of(held), row_of(master), scope);
}

qim::Result<EventEditContext> load_event_edit_context(const HorlaneClient& client, const std::string& event_id,
                                                      const std::optional<SentEvent>& held, EditScope scope) {
  return load_event_edit_context(client, event_id, row_of(held), scope);
}

}  // namespace qim_app_shared::core::horlane::edit_context
