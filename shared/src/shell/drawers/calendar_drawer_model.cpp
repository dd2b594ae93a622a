/*
 * Builds the calendar drawer's rows as plain data, without touching widgets. If the calendar lists
 * are there, they become two sections, own and shared; if not, a single message says why. The
 * section for other calendars follows in either case. Row subtitles are first composed from
 * English words and raw roles, then translated word by word, so the composing code and the word
 * table have to agree. Titles get a last pass through CalendarShownNames, which needs both lists
 * at once.
 */
#include "shell/drawers/calendar_drawer_model.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "base/unicode_space.h"
#include "core/horlane/calendar_shown_name.h"
#include "core/horlane/rows.h"
#include "languages/translate.h"
#include "languages/translate_count.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::drawers {
namespace {

using Kind = CalendarDrawerRowKind;

using core::horlane::Calendar;

// `own` marks the message as belonging to the user's own section; only the empty own list sets it.
CalendarDrawerRow message(std::string title, std::string subtitle, bool own = false) {
  CalendarDrawerRow r;
  r.kind = Kind::Message;
  r.title = std::move(title);
  r.subtitle = std::move(subtitle);
  r.in_own_section = own;
  return r;
}

// Serves both the section headers and the header of the other calendars, which differ by `kind`.
CalendarDrawerRow heading(Kind kind, std::string title, bool own) {
  CalendarDrawerRow r;
  r.kind = kind;
  r.title = std::move(title);
  r.in_own_section = own;
  return r;
}

// The comparison is exact, so `lower` must already be in lower case. A word that isn't in the
// table comes back as given, with its capitals kept.
std::string localise_word(std::string_view lower, std::string_view as_given, languages::Language language) {
  struct Word {
    std::string_view word;
    languages::TextId text;
  };
  static constexpr Word kWords[] = {
      {"owned", texts::calendar_list::owned},     {"owner", texts::sharing::owner},
      {"admin", texts::sharing::admin},           {"shared", texts::calendar_list::shared},
      {"writer", texts::sharing::writer},         {"reader", texts::sharing::reader},
      {"primary", texts::calendar_list::primary}, {"free_busy", texts::sharing::free_busy},
      {"free-busy", texts::sharing::free_busy}};
  for (const Word& w : kWords) {
    if (w.word == lower) return std::string(languages::translate(language, w.text));
  }
  return std::string(as_given);
}

}  // namespace

// Splits on " | ", then on commas, and translates each piece alone. "Shared | Writer,custom"
// becomes the words for shared and writer around the bar, then ", custom" unchanged, as the table
// has no such word.
std::string localise_drawer_label(std::string_view label, languages::Language language) {
  std::string out;
  std::size_t part_start = 0;
  bool first_part = true;
  while (true) {
    const std::size_t bar = label.find(" | ", part_start);
    // Without a further bar the length is npos, which makes substr take all that remains.
    const std::string_view part = label.substr(part_start, bar == std::string_view::npos ? label.npos : bar - part_start);
    if (!first_part) out += " | ";
    first_part = false;
    std::size_t piece_start = 0;
    bool first_piece = true;
    while (true) {
      const std::size_t comma = part.find(',', piece_start);
      const std::string_view piece =
          qim::trim_unicode_space(part.substr(piece_start, comma == std::string_view::npos ? part.npos : comma - piece_start));
      if (!first_piece) out += ", ";
      first_piece = false;
      // An empty piece adds no word but keeps its separator, so "x,,y" comes out as "x, , y".
      if (!piece.empty()) out += localise_word(qim::ascii_lower(piece), piece, language);
      if (comma == std::string_view::npos) break;
      piece_start = comma + 1;
    }
    if (bar == std::string_view::npos) break;
    // Skips the three characters of " | ".
    part_start = bar + 3;
  }
  return out;
}

// The first calendar marked primary wins, else the first in the list; an empty list gives an empty
// id. The id is trimmed, so callers must compare it with a trimmed one.
std::string default_calendar_id(const std::vector<Calendar>& own) {
  for (const Calendar& calendar : own) {
    if (calendar.primary) return std::string(qim::trim_unicode_space(calendar.id));
  }
  return own.empty() ? std::string() : std::string(qim::trim_unicode_space(own.front().id));
}

// Works out title and subtitle from one calendar. A blank name gets the untitled text, while any
// other is kept untrimmed. `from_own_list` says which list the calendar came from and doesn't
// decide whether the label reads owned or shared.
CalendarDrawerRow calendar_drawer_row_from_calendar(std::string_view account, const Calendar& calendar,
                                                    bool from_own_list, bool is_default, languages::Language language) {
  CalendarDrawerRow r;
  r.kind = Kind::Calendar;
  r.title = qim::trim_unicode_space(calendar.name).empty()
                ? std::string(languages::translate(language, texts::calendar_form::untitled_calendar))
                : calendar.name;

  // The owner is considered only for kind "user"; for other kinds it is left empty here.
  const std::string_view owner = calendar.kind == "user" ? std::string_view(calendar.owner) : std::string_view();
  const std::string_view role = qim::trim_unicode_space(calendar.role);
  // Any non-blank role rules out "owned", even if the owner is the account itself.
  const bool owned = role.empty() && owner == account;
  std::string label;
  if (owned) {
    // Written in English on purpose of lookup: localise_drawer_label matches "owned" and "primary"
    // in its table.
    label = calendar.primary ? "Owned | Primary" : languages::ui_text(texts::calendar_list::owned);
  } else {
    const std::string_view access = qim::trim_unicode_space(calendar.sharing_label);
    // The sharing label takes precedence over the role. With a blank label and the role "writer"
    // the text is "Shared | writer", whose words are then both translated.
    if (!access.empty()) {
      label = "Shared | " + std::string(access);
    } else if (!role.empty()) {
      label = "Shared | " + std::string(role);
    } else {
      label = languages::ui_text(texts::calendar_list::shared);
    }
  }
  std::vector<std::string> parts{localise_drawer_label(label, language)};
  // Added after the label has been translated, as this text already comes in the right language.
  if (calendar.kind == "group" && !qim::trim_unicode_space(calendar.owner).empty())
    parts.push_back(std::string(languages::translate(language, texts::calendar_list::group_linked)));
  if (auto description = qim::trim_unicode_space(calendar.second_line); !description.empty()) parts.emplace_back(description);
  // Joins without a leading bar: three parts p, q and r give "p | q | r".
  for (std::size_t i = 0; i < parts.size(); ++i) r.subtitle += (i ? " | " : "") + parts[i];

  r.colour = calendar.colour;
  r.is_default = is_default;
  r.in_own_section = from_own_list;
  // In the own list the icon depends on the calendar's `shared` flag; rows from elsewhere always
  // have it.
  r.shows_group_icon = from_own_list ? calendar.shared : true;
  // Must be set, since build_calendar_drawer_model dereferences it when choosing the shown name.
  r.calendar = calendar;
  return r;
}

// The heading is added even when loading failed or nothing was found, so an empty result leaves it
// standing alone.
void append_other_calendars_section(std::vector<CalendarDrawerRow>& rows,
                                    const tl::expected<std::vector<ExternalCalendarInfo>, std::string>& external,
                                    languages::Language language) {
  rows.push_back(heading(Kind::OtherCalendarsHeader,
                         std::string(languages::translate(language, texts::calendar_list::other_calendars)), false));
  if (!external) {
    // The error text becomes the subtitle, and no calendar rows follow.
    rows.push_back(message(std::string(languages::translate(language, texts::calendar_list::calendar_load_failed)),
                           external.error()));
    return;
  }
  for (const ExternalCalendarInfo& cal : *external) {
    CalendarDrawerRow r;
    r.kind = Kind::ExternalCalendar;
    r.title = cal.name;
    r.subtitle = cal.account;
    r.colour = cal.colour;
    r.external_id = cal.id;
    r.source = cal.device ? "device" : "google";
    r.writable = cal.writable;
    // `note` is left at its default when every event could be read.
    if (cal.unreadable_events > 0) {
      // The count is unsigned 64-bit; capping it at INT64_MAX keeps a larger one from turning
      // negative in the cast.
      r.note = languages::counted_text(language, texts::program::unreadable_external_events,
                                       static_cast<std::int64_t>(std::min<std::uint64_t>(cal.unreadable_events, INT64_MAX)));
    }
    rows.push_back(std::move(r));
  }
}

std::vector<CalendarDrawerRow> build_calendar_drawer_model(const CalendarDrawerInputs& in) {
  std::vector<CalendarDrawerRow> rows;
  const languages::Language lang = in.language;
  // The first cause that applies wins, so being offline and signed out shows the offline message.
  // Once lists exist none of these is checked, and loaded calendars stay visible during a reload
  // or after going offline.
  if (!in.lists) {
    if (in.list_task.in_flight) {
      // The running task supplies its own title, which is used untranslated.
      rows.push_back(message(in.list_task.text, std::string(languages::translate(
                                                    lang, texts::calendar_list::owned_and_shared_calendars))));
    } else if (in.offline) {
      rows.push_back(message(std::string(languages::translate(lang, texts::program::offline)),
                             std::string(languages::translate(lang, texts::program::you_are_offline_showing))));
    } else if (!in.signed_in) {
      rows.push_back(message(std::string(languages::translate(lang, texts::calendar_list::sign_in_to_load)),
                             std::string(languages::translate(lang, texts::calendar_list::this_drawer_uses_the))));
    } else if (in.list_failure) {
      rows.push_back(message(std::string(languages::translate(lang, texts::calendar_list::calendar_load_failed)),
                             *in.list_failure));
    } else {
      rows.push_back(message(std::string(languages::translate(lang, texts::calendar_list::no_calendars_loaded)),
                             std::string(languages::translate(lang, texts::calendar_list::open_this_drawer_again))));
    }
  } else {
    const auto& lists = *in.lists;
    const std::string default_id = default_calendar_id(lists.own);
    // Own calendars come first, then the shared ones, in a copy that leaves the input untouched.
    std::vector<Calendar> listed = lists.own;
    listed.insert(listed.end(), lists.shared.begin(), lists.shared.end());
    const core::horlane::CalendarShownNames names(
        listed, lists.account, std::string(languages::translate(lang, texts::calendar_list::shared)));
    // Moves the title out and puts the shown name in its place, so the untitled text chosen
    // earlier passes through here too.
    const auto named = [&](CalendarDrawerRow row) {
      row.title = names.shown_name(std::move(row.title), *row.calendar);
      return row;
    };
    rows.push_back(heading(Kind::SectionHeader,
                           std::string(languages::translate(lang, texts::calendar_list::your_calendars)), true));
    for (const Calendar& calendar : lists.own) {
      // Without the check for an empty default, calendars with a blank id would all be marked as
      // default.
      const bool is_default = !default_id.empty() && default_id == qim::trim_unicode_space(calendar.id);
      rows.push_back(named(calendar_drawer_row_from_calendar(lists.account, calendar, true, is_default, lang)));
    }
    // A message with a title only; the flag keeps it in the own section, unlike the one for the
    // shared list.
    if (lists.own.empty())
      rows.push_back(message(std::string(languages::translate(lang, texts::calendar_list::no_calendars)), {}, true));
    rows.push_back(heading(Kind::SectionHeader,
                           std::string(languages::translate(lang, texts::calendar_list::calendars_shared_with_you)),
                           false));
    for (const Calendar& calendar : lists.shared) {
      // Never the default, because default_id is chosen from the own list alone.
      rows.push_back(named(calendar_drawer_row_from_calendar(lists.account, calendar, false, false, lang)));
    }
    if (lists.shared.empty())
      rows.push_back(
          message(std::string(languages::translate(lang, texts::calendar_list::no_calendars_shared_with)), {}));
  }
  // Outside the branch above, so external calendars are listed even when signed out or when the
  // lists failed to load.
  append_other_calendars_section(rows, in.external, lang);
  return rows;
}

}  // namespace qim_app_shared::shell::drawers
