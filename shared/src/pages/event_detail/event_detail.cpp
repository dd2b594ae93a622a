#include "pages/event_detail/event_detail.h"

#include "core/calendar_store/local_dates.h"
#include "languages/translate.h"
#include "pages/event_detail/date_labels.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_detail {

namespace db = qim_app_shared::core::calendar_store;

namespace {

const std::string& column(const EventRowTexts& row, std::size_t i) {
  static const std::string empty;
  return i < row.size() ? row[i] : empty;
}

std::string trimmed(const EventRowTexts& row, std::size_t i) { return std::string(db::trim_text(column(row, i))); }

std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Series masters first, then projected occurrences, then edited ones.
int series_rank(const EventRowTexts& row) {
  const std::string kind = trimmed(row, 5);
  if (kind == "recurrence_master") return 0;
  if (kind == "recurrence_clone") return 1;
  if (kind == "recurrence_exception") return 2;
  return 3;
}

std::optional<EventRowTexts> find_row(const CalendarHandle& store, const std::string& id) {
  if (auto row = store.event_row(id)) return row->columns;
  std::optional<EventRowTexts> best;
  auto locked = store.lock();
  const db::EventList& rows = locked.state().event_rows();
  for (std::size_t i = 0; i < rows.slot_count(); ++i) {
    const db::EventRow* row = rows.slot(i);
    if (!row || trimmed(row->columns, 19) != id) continue;
    if (!best || series_rank(row->columns) < series_rank(*best)) best = row->columns;
  }
  return best;
}

std::string all_day_span(const Date& first, Date last, const DetailTexts& texts) {
  if (std::chrono::sys_days(last) < std::chrono::sys_days(first)) last = first;
  return format_day_range_label(first, last, texts.calendar) + " \u00b7 " + texts.all_day;
}

}  // namespace

DetailTexts DetailTexts::load(languages::Language language) {
  DetailTexts t;
  t.calendar = languages::calendar_texts_load(language);
  auto text = [language](languages::TextId id) { return std::string(languages::translate(language, id)); };
  t.untitled = std::string(t.calendar.untitled_event);
  t.calendar_fallback = text(texts::event::calendar);
  t.all_day = text(texts::event::all_day);
  t.free = text(texts::event::free);
  t.busy = std::string(t.calendar.busy);
  t.recurring = text(texts::event::recurring_event);
  t.recurring_master = text(texts::event::recurring_event_master);
  return t;
}

std::string event_when_text(const EventRowTexts& row, db::ZoneRef zone, const DetailTexts& texts) {
  const std::string kind = trimmed(row, 5);
  const bool occurrence = column(row, 5) == "recurrence_clone" || column(row, 5) == "recurrence_exception";
  if (lower(kind) == "special_day" || (occurrence && !column(row, 30).empty() && !column(row, 31).empty())) {
    const auto first = qim::parse_ymd(column(row, 30));
    const auto after = qim::parse_ymd(column(row, 31));
    if (first && after) {
      if (auto last = db::add_days(*after, -1)) return all_day_span(*first, *last, texts);
    }
  }
  const auto start = db::parse_instant_ms(column(row, 9));
  if (!start) return {};
  const std::int64_t end = db::parse_instant_ms(column(row, 10)).value_or(*start);
  const auto start_day = db::local_date_in_zone(zone, *start);
  if (!start_day) return {};
  if (column(row, 11) == "1") {
    const auto last = db::local_date_in_zone(zone, end - 1);
    return all_day_span(*start_day, last.value_or(*start_day), texts);
  }
  const auto end_day = db::local_date_in_zone(zone, end);
  const auto start_time = db::local_time_hhmm(zone, *start);
  const auto end_time = db::local_time_hhmm(zone, end);
  if (!end_day || !start_time || !end_time) return {};
  if (*start_day == *end_day) {
    return format_day_label(*start_day, texts.calendar) + "\n" + *start_time + " \u2013 " + *end_time;
  }
  return format_day_label(*start_day, texts.calendar) + " " + *start_time + " \u2013\n" +
         format_day_label(*end_day, texts.calendar) + " " + *end_time;
}

std::optional<EventDetail> event_detail_for(const CalendarHandle& store, std::string_view event_id,
                                            const DetailTexts& texts) {
  const std::string id(db::trim_text(event_id));
  if (id.empty()) return std::nullopt;
  const auto found = find_row(store, id);
  if (!found) return std::nullopt;
  const EventRowTexts& row = *found;

  EventDetail d;
  d.event_id = trimmed(row, 0);
  d.external = d.event_id.rfind("external:", 0) == 0;
  d.calendar_id = trimmed(row, 1);
  d.title = trimmed(row, 6);
  if (d.title.empty()) d.title = texts.untitled;
  const db::ZoneRef zone = store.time_zone();
  d.zone = db::zone_name(zone);
  if (auto calendar = store.calendar_row(column(row, 1))) d.calendar_name = trimmed(*calendar, 5);
  if (d.calendar_name.empty()) d.calendar_name = texts.calendar_fallback;
  if (auto colour = store.calendar_colour(column(row, 1))) d.colour = {colour->r, colour->g, colour->b, 1.0f};

  const std::string rule = trimmed(row, 17);
  const std::string series = trimmed(row, 19);
  d.has_series = !series.empty() || !rule.empty() || lower(trimmed(row, 5)) == "recurrence_master";
  d.series_id = series.empty() ? d.event_id : series;

  const std::string availability = trimmed(row, 12);
  if (availability == "opaque") d.tags.push_back(texts.busy);
  if (availability == "transparent") d.tags.push_back(texts.free);
  // Every occurrence of a series carries the series' rule, so the kind
  // tells an occurrence from the master first.
  const std::string& kind = column(row, 5);
  if (row.size() >= 6 && (kind == "recurrence_clone" || kind == "recurrence_exception")) {
    d.tags.push_back(texts.recurring);
  } else if (!rule.empty() || (row.size() >= 6 && kind == "recurrence_master")) {
    d.tags.push_back(texts.recurring_master);
  }
  d.when = event_when_text(row, zone, texts);
  d.description = trimmed(row, 7);
  d.location = trimmed(row, 8);
  return d;
}

}  // namespace qim_app_shared::pages::event_detail
