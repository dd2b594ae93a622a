/*
 * Turns accepted import events into rows of title, start and rule words. import_preview walks the
 * list and calls preview_start_label and repeat_rule_words for each row it shows. Instants from
 * both are converted to the user's zone with zone_or_utc and formatted by date_time_text, while
 * bare dates skip the conversion. Nothing is kept between calls.
 */
#include "pages/import_dialog/import_preview.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include <date/date.h>

#include "core/civil_time/zone_time.h"
#include "core/horlane/rrule_text/recurrence_rule.h"
#include "core/horlane/rrule_text/rule_text.h"
#include "languages/calendar_texts.h"
#include "languages/placeholders.h"
#include "languages/shown_dates.h"
#include "languages/translate.h"
#include "languages/translate_count.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::import_dialog {
namespace {

namespace ci = calendar_import;
namespace rr = core::horlane::rrule_text;
using namespace std::chrono;

// The fallback lookup is dereferenced without a test, so the zone database must contain "UTC".
const date::time_zone& zone_or_utc(const std::string& name) {
  const date::time_zone* zone = core::civil_time::find_zone(name);
  return zone ? *zone : *core::civil_time::find_zone("UTC");
}

// "YYYY-MM-DD" or "YYYYMMDD" at the front of `text`.
std::optional<year_month_day> leading_date(std::string_view text) {
  int y = 0;
  unsigned m = 0, d = 0;
  // The copy gives sscanf the terminating null that a string_view does not promise.
  const std::string s(text.substr(0, 10));
  // The dashed form is tried first. For "20240315" it stops after the year, since "0" is not a
  // dash, and the second pattern then reads all three numbers afresh.
  if (std::sscanf(s.c_str(), "%4d-%2u-%2u", &y, &m, &d) != 3 && std::sscanf(s.c_str(), "%4d%2u%2u", &y, &m, &d) != 3)
    return std::nullopt;
  const year_month_day day{year{y}, month{m}, std::chrono::day{d}};
  // Refuses numbers that parse but name no real day, such as 20240230.
  if (!day.ok()) return std::nullopt;
  return day;
}

std::string date_time_text(languages::Language language, date::local_seconds wall, bool with_time) {
  qim::date_pattern::DateTimeParts parts;
  // Splits the wall time at its midnight: 2024-03-15 14:30 gives that date and 14 h 30 min. floor
  // rounds down before 1970 too, so the time of day is never negative.
  const auto day = date::floor<days>(wall);
  parts.date = year_month_day{sys_days{day.time_since_epoch()}};
  parts.time_of_day = wall - day;
  return languages::format_shown(language, with_time ? languages::kDayDateTimeSkeleton : std::string_view("yMMMEd"),
                                 parts);
}

std::string date_text(languages::Language language, const year_month_day& day) {
  return date_time_text(language, date::local_seconds{sys_days{day}.time_since_epoch()}, false);
}

// The instant's date in `user_zone`.
std::string instant_date_text(languages::Language language, std::int64_t epoch_ms, const std::string& user_zone) {
  // floor rather than a cast, so instants before 1970 also round down: -1500 ms becomes -2 s, not
  // -1 s.
  const sys_seconds instant = floor<seconds>(sys_time<milliseconds>{milliseconds{epoch_ms}});
  return date_time_text(language, core::civil_time::to_local(zone_or_utc(user_zone), instant), false);
}

// The UNTIL part as a date the user reads: a UTC instant in the user's zone,
// a date or wall-clock time as written.
std::string until_text(const std::string& until, const std::string& user_zone, languages::Language language) {
  const auto day = leading_date(until);
  // Text without a readable date at its front is shown unchanged.
  if (!day) return until;
  int hh = 0, mm = 0, ss = 0;
  // Only the 16-character UTC form is converted; offset 9 is the first digit after the "T".
  // "20240315T230000Z" for a user in Europe/Berlin is midnight on 16 March, so the 16th is shown.
  // Any other form keeps its written date, as converting it could move it to a neighbouring day.
  if (until.size() == 16 && until.back() == 'Z' && std::sscanf(until.c_str() + 9, "%2d%2d%2d", &hh, &mm, &ss) == 3) {
    const sys_seconds instant = sys_days{*day} + hours{hh} + minutes{mm} + seconds{ss};
    return instant_date_text(language, duration_cast<milliseconds>(instant.time_since_epoch()).count(), user_zone);
  }
  return date_text(language, *day);
}

// Fills only "{count}"; another placeholder in the text, such as "{rule}", is left for the caller
// to fill.
std::string counted(languages::Language language, languages::TextId text, std::int64_t count) {
  return languages::fill_named_placeholder(std::string(languages::translate_count(language, text, count)), "{count}",
                                           std::to_string(count));
}

// "Repeats every week", or with a count for a longer interval.
std::string every_text(languages::Language language, rr::Frequency frequency, std::uint32_t interval) {
  struct Wording {
    languages::TextId single, counted;
  };
  const Wording t = [&]() -> Wording {
    switch (frequency) {
      case rr::kSecondly: return {texts::program::repeats_every_second, texts::program::repeats_every_seconds};
      case rr::kMinutely: return {texts::program::repeats_every_minute, texts::program::repeats_every_minutes};
      case rr::kHourly: return {texts::program::repeats_every_hour, texts::program::repeats_every_hours};
      case rr::kDaily: return {texts::program::repeats_every_day, texts::program::repeats_every_days};
      case rr::kWeekly: return {texts::program::repeats_every_week, texts::program::repeats_every_weeks};
      case rr::kMonthly: return {texts::program::repeats_every_month, texts::program::repeats_every_months};
      // Takes every frequency not listed above, so a caller must sort out kNever first or it would
      // read as yearly.
      default: return {texts::program::repeats_every_year, texts::program::repeats_every_years};
    }
  }();
  // An interval of 0 is worded like 1.
  if (interval <= 1) return std::string(languages::translate(language, t.single));
  return counted(language, t.counted, interval);
}

}  // namespace

std::string preview_start_label(const ci::ImportSourceTime& start, const std::string& user_zone,
                                languages::Language language) {
  // A date alone names no instant, so it is formatted without a zone; shifting it could show the
  // day before or after.
  if (const auto* day = std::get_if<ci::DateOnly>(&start)) {
    const auto read = leading_date(day->date);
    return read ? date_text(language, *read) : day->date;
  }
  const auto ms = ci::resolve_source_time_ms(start);
  if (!ms) return ci::source_time_label(start);
  const sys_seconds instant = floor<seconds>(sys_time<milliseconds>{milliseconds{*ms}});
  return date_time_text(language, core::civil_time::to_local(zone_or_utc(user_zone), instant), true);
}

std::string repeat_rule_words(std::string_view rrule, const std::string& user_zone, languages::Language language) {
  if (rrule.empty()) return {};
  std::string_view body = rrule;
  if (body.starts_with("RRULE:")) body.remove_prefix(6);
  const auto rule = rr::read_recurrence_rule(body);
  // When the full reader refuses the rule, the simpler one supplies just frequency and interval;
  // weekdays, count and end date are then not mentioned.
  if (!rule) {
    const auto read = rr::read_repeat_rule_text(body, user_zone);
    if (read.frequency == rr::kNever) return {};
    return every_text(language, read.frequency, read.interval);
  }
  // The sentence grows by wrapping: each later text takes the words so far as its "{rule}".
  // FREQ=WEEKLY;INTERVAL=2;BYDAY=MO;COUNT=5 gives the two-week wording, then that inside the
  // weekday text, then both inside the text for 5 times.
  std::string words = every_text(language, rule->frequency, rule->interval);
  // Weekdays named only where they are every such day, as a weekly rule has them.
  std::string days;
  bool plain_days = !rule->by_day.empty();
  // One entry with an ordinal, such as 2MO, drops the whole weekday part, since naming a plain
  // Monday would be wrong. The bound also keeps the index into weekday_names below 7.
  for (const auto& d : rule->by_day) plain_days = plain_days && d.ordinal == 0 && d.weekday < 7;
  if (plain_days) {
    const auto names = languages::calendar_texts_load(language);
    for (const auto& d : rule->by_day) {
      if (!days.empty()) days += ", ";
      days += names.weekday_names[d.weekday];
    }
    words = languages::fill_named_placeholder(
        languages::fill_named_placeholder(std::string(languages::translate(language, texts::program::rule_on_days)),
                                          "{rule}", words),
        "{days}", days);
  }
  // A count takes precedence, so an end date is worded only when there is no count.
  if (rule->count) {
    words = languages::fill_named_placeholder(counted(language, texts::program::rule_count_times, *rule->count),
                                              "{rule}", words);
  } else if (rule->until) {
    words = languages::fill_named_placeholder(
        languages::fill_named_placeholder(std::string(languages::translate(language, texts::program::rule_until_date)),
                                          "{rule}", words),
        "{date}", until_text(*rule->until, user_zone, language));
  }
  return words;
}

std::vector<ci::ImportPreviewEntry> import_preview(const std::vector<ci::ImportSourceEvent>& accepted,
                                                   const std::string& user_zone, languages::Language language) {
  std::vector<ci::ImportPreviewEntry> out;
  std::size_t more = 0;
  for (const auto& r : accepted) {
    // A moved occurrence belongs to its series, shown once.
    if (r.kind == ci::ImportSourceKind::Exception) continue;
    // A list the user can read: a file of thousands is not laid out card by card.
    if (out.size() == kMaxPreviewEntries) {
      ++more;
      continue;
    }
    out.push_back({r.title, preview_start_label(r.start, user_zone, language),
                   repeat_rule_words(r.rrule, user_zone, language)});
  }
  // The closing row carries its text as the title, with start and rule empty.
  if (more != 0) {
    const auto count = static_cast<std::int64_t>(more);
    out.push_back({languages::fill_placeholders(languages::translate_count(language, texts::calendar::more, count),
                                                {std::to_string(more)}),
                   {}, {}});
  }
  return out;
}

}  // namespace qim_app_shared::pages::import_dialog
