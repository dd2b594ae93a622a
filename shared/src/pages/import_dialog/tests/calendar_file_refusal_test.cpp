/*
 * Checks the sentence shown for each kind of file refusal by running a table of refusals through
 * `calendar_file_refusal_text` under a chosen frame language.
 */
#include <gtest/gtest.h>

#include "languages/ui_text.h"
#include "pages/import_dialog/calendar_file_refusal.h"

namespace qim_app_shared::pages::import_dialog {
namespace {

using calendar_ics::IcsRefusal;
using languages::Language;
using Kind = IcsRefusal::Kind;

// What the dialog says of a file the reader refused, in the user's
// language, the line or the component at fault put in its place; the
// log's detail never shows.
TEST(CalendarFileRefusal, TheDialogSaysWhyInTheUsersLanguage) {
  struct Case {
    IcsRefusal refusal;
    Language language;
    const char* sentence;
  } cases[] = {
      {{Kind::NotCalendar, 0, "", "no BEGIN:VCALENDAR"}, Language::en, "This file is not a calendar file."},
      {{Kind::TooLarge, 0, "", "too many events"}, Language::en, "This calendar file is too large to import."},
      {{Kind::TooDeep, 0, "", "depth 9"}, Language::en, "This file nests calendar components too deeply to be read."},
      {{Kind::BadLine, 6, "", "not UTF-8"}, Language::en, "This calendar file cannot be read: line 6 is not valid."},
      {{Kind::BadLine, 1204, "", "END:VTODO"}, Language::de,
       "Diese Kalenderdatei kann nicht gelesen werden: Zeile 1204 ist ungültig."},
      {{Kind::Unclosed, 5, "VEVENT", "no END:VEVENT after line 5"}, Language::en,
       "This calendar file has no END:VEVENT: it may have been cut short."},
      {{Kind::Unclosed, 9, "VCALENDAR", "no END:VCALENDAR after line 9"}, Language::uk,
       "У цьому файлі календаря немає END:VCALENDAR: можливо, його обрізано."},
      {{Kind::Stopped, 0, "", "stopped"}, Language::en, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal.detail);
    // The text function takes no language argument, so the language must be set before each call.
    languages::set_frame_language(c.language);
    EXPECT_EQ(calendar_file_refusal_text(c.refusal), c.sentence);
  }
  // The setting outlives the loop, so English is put back for tests that run later.
  languages::set_frame_language(Language::en);
}

}  // namespace
}  // namespace qim_app_shared::pages::import_dialog
