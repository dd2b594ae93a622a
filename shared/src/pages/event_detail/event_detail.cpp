/*
 * Turns one stored event into the strings, flags and colour its card shows. event_detail_for finds
 * the event by id or by series, then fills the detail from the event, its calendar and the store's
 * time zone; event_when_text writes the date line for that same zone. The result holds its own
 * copies, so it does not follow later changes to the store. A blank title or calendar name gets a
 * substitute text, while a blank description or location stays empty.
 */
#include "pages/event_detail/event_detail.h"

#include "base/unicode_space.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/calendar.h"
#include "core/horlane/calendar_shown_name.h"
#include "core/horlane/event.h"
#include "languages/translate.h"
#include "pages/event_detail/date_labels.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_detail {

namespace db = qim_app_shared::core::calendar_store;
namespace hl = core::horlane;

namespace {

// Changes ASCII letters only; the bytes of other UTF-8 characters pass through as they are.
std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Series masters first, then projected occurrences, then edited ones.
int series_rank(const hl::Event& event) {
  const std::string kind = std::string(qim::trim_unicode_space(event.kind));
  if (kind == "recurrence_master") return 0;
  if (kind == "recurrence_clone") return 1;
  if (kind == "recurrence_exception") return 2;
  return 3;
}

// An event with this very id wins. Otherwise the rows of the series are scanned and the lowest
// rank is kept, so a master replaces an occurrence found before it; on equal ranks the first row
// stays. The event is returned by value and outlives the lock.
std::optional<hl::Event> find_event(const CalendarHandle& store, const std::string& id) {
  if (auto event = store.event(id)) return event;
  std::optional<hl::Event> best;
  int best_rank = 0;
  // `rows` refers into the locked state, so the lock has to be held until the scan is over.
  auto locked = store.lock();
  const db::EventList& rows = locked.state().event_rows();
  for (std::size_t i = 0; i < rows.slot_count(); ++i) {
    const db::StoredEvent* row = rows.slot(i);
    // A slot can be empty, so the slot count is not the number of events.
    if (!row) continue;
    const hl::Event& event = row->event();
    if (std::string(qim::trim_unicode_space(event.series_id)) != id) continue;
    if (!best || series_rank(event) < best_rank) {
      best = event;
      best_rank = series_rank(event);
    }
  }
  return best;
}

// A last day before the first is raised to the first, which makes an event without length read as
// one day.
std::string all_day_span(const Date& first, Date last, const DetailTexts& texts) {
  if (std::chrono::sys_days(last) < std::chrono::sys_days(first)) last = first;
  return format_day_range_label(first, last, texts.calendar) + " \u00b7 " + texts.all_day;
}

}  // namespace

// Sets each field, so none keeps its in-class default; a text added to the struct needs its line
// here too.
DetailTexts DetailTexts::load(languages::Language language) {
  DetailTexts t;
  t.calendar = languages::calendar_texts_load(language);
  auto text = [language](languages::TextId id) { return std::string(languages::translate(language, id)); };
  t.untitled = std::string(t.calendar.untitled_event);
  t.calendar_fallback = text(texts::event::calendar);
  t.unnamed_owner = text(texts::calendar_list::shared);
  t.all_day = text(texts::event::all_day);
  t.free = text(texts::event::free);
  t.busy = std::string(t.calendar.busy);
  t.recurring = text(texts::event::recurring_event);
  t.recurring_master = text(texts::event::recurring_event_master);
  return t;
}

std::string event_when_text(const hl::Event& event, db::ZoneRef zone, const DetailTexts& texts) {
  const std::string kind = std::string(qim::trim_unicode_space(event.kind));
  const bool occurrence = event.kind == "recurrence_clone" || event.kind == "recurrence_exception";
  // These events are shown by their stored dates, which no time zone can shift to a neighbouring
  // day. Without both dates they fall through to the instants below.
  if (lower(kind) == "special_day" || (occurrence && event.day_bounds)) {
    if (event.first_date && event.end_date) {
      // The end date is exclusive: first 3 March with end 4 March is shown as 3 March alone.
      if (auto last = qim::calendar_time::add_days(*event.end_date, -1)) return all_day_span(*event.first_date, *last, texts);
    }
  }
  const auto start = event.start_ms;
  if (!start) return {};
  // An event without an end is treated as ending when it starts.
  const std::int64_t end = event.end_ms.value_or(*start);
  const auto start_day = qim::calendar_time::local_date_in_zone(zone, *start);
  if (!start_day) return {};
  if (event.all_day) {
    // The end instant is exclusive too: one millisecond less turns midnight of 4 March into 3
    // March. If end equals a midnight start, this lands on the day before, and all_day_span raises
    // it again.
    const auto last = qim::calendar_time::local_date_in_zone(zone, end - 1);
    return all_day_span(*start_day, last.value_or(*start_day), texts);
  }
  const auto end_day = qim::calendar_time::local_date_in_zone(zone, end);
  const auto start_time = qim::calendar_time::local_time_hhmm(zone, *start);
  const auto end_time = qim::calendar_time::local_time_hhmm(zone, end);
  if (!end_day || !start_time || !end_time) return {};
  if (*start_day == *end_day) {
    return format_day_label(*start_day, texts.calendar) + "\n" + *start_time + " \u2013 " + *end_time;
  }
  return format_day_label(*start_day, texts.calendar) + " " + *start_time + " \u2013\n" +
         format_day_label(*end_day, texts.calendar) + " " + *end_time;
}

std::optional<EventDetail> event_detail_for(const CalendarHandle& store, std::string_view event_id,
                                            const DetailTexts& texts) {
  const std::string id(qim::trim_unicode_space(event_id));
  // A blank id must stop here, because the series scan would match it with any event that has no
  // series id.
  if (id.empty()) return std::nullopt;
  const auto found = find_event(store, id);
  if (!found) return std::nullopt;
  const hl::Event& event = *found;

  EventDetail d;
  d.event_id = std::string(qim::trim_unicode_space(event.id));
  // Searching backwards from position 0 tests the start of the id only.
  d.external = d.event_id.rfind("external:", 0) == 0;
  d.calendar_id = std::string(qim::trim_unicode_space(event.calendar_id));
  d.title = std::string(qim::trim_unicode_space(event.title));
  if (d.title.empty()) d.title = texts.untitled;
  const db::ZoneRef zone = store.time_zone();
  d.zone = qim::calendar_time::zone_name(zone);
  const auto calendar = store.calendar(event.calendar_id);
  if (calendar) d.calendar_name = std::string(qim::trim_unicode_space(calendar->name));
  if (d.calendar_name.empty()) d.calendar_name = texts.calendar_fallback;
  // The shown name is built on the name chosen above, so the fallback has to be in place first.
  // Without a calendar row the fallback is used as it is.
  if (calendar) {
    d.calendar_name = hl::CalendarShownNames(store.calendars(), {}, texts.unnamed_owner)
                          .shown_name(std::move(d.calendar_name), *calendar);
  }
  // Without a calendar colour the detail keeps its default grey.
  if (auto colour = store.calendar_colour(event.calendar_id)) d.colour = {colour->r, colour->g, colour->b, 1.0f};

  const std::string rule = std::string(qim::trim_unicode_space(event.repeat_rule));
  const std::string series = std::string(qim::trim_unicode_space(event.series_id));
  d.has_series = !series.empty() || !rule.empty() || lower(std::string(qim::trim_unicode_space(event.kind))) == "recurrence_master";
  // An event without a series id stands for its own series: "e1" gives "e1", even when has_series
  // is false.
  d.series_id = series.empty() ? d.event_id : series;

  if (event.availability == hl::Availability::Busy) d.tags.push_back(texts.busy);
  if (event.availability == hl::Availability::Free) d.tags.push_back(texts.free);
  // Every occurrence of a series carries the series' rule, so the kind
  // tells an occurrence from the master first.
  const std::string& kind = event.kind;
  if (kind == "recurrence_clone" || kind == "recurrence_exception") {
    d.tags.push_back(texts.recurring);
  } else if (!rule.empty() || kind == "recurrence_master") {
    d.tags.push_back(texts.recurring_master);
  }
  d.when = event_when_text(event, zone, texts);
  d.description = std::string(qim::trim_unicode_space(event.description));
  d.location = std::string(qim::trim_unicode_space(event.location));
  return d;
}

}  // namespace qim_app_shared::pages::event_detail
