#include <gtest/gtest.h>

#include "pages/import_dialog/import_preview.h"

namespace qim_app_shared::pages::import_dialog {
namespace {

namespace ci = calendar_import;
using languages::Language;

TEST(ImportPreview, ARuleReadsInWordsInTheUsersLanguage) {
  struct Case {
    const char* rule;
    Language language;
    const char* words;
  } cases[] = {
      {"", Language::en, ""},
      {"FREQ=WEEKLY", Language::en, "Repeats every week"},
      // 23:00 UTC is already the next day in the account's Berlin.
      {"FREQ=DAILY;INTERVAL=2;UNTIL=20260110T230000Z", Language::en, "Repeats every 2 days, until Sun, 11 Jan 2026"},
      {"FREQ=YEARLY;UNTIL=20301231", Language::en, "Repeats every year, until Tue, 31 Dec 2030"},
      // Weekdays with an ordinal are not every such day: the rule's frequency alone.
      {"FREQ=MONTHLY;BYDAY=1MO;COUNT=1", Language::en, "Repeats every month, once"},
      {"FREQ=WEEKLY;INTERVAL=3;BYDAY=MO,FR", Language::de, "Wiederholt sich alle 3 Wochen am Montag, Freitag"},
      {"FREQ=DAILY;COUNT=5", Language::de, "Wiederholt sich jeden Tag, 5-mal"},
      {"FREQ=WEEKLY;INTERVAL=21", Language::ru, "Повторяется каждую 21 неделю"},
      {"FREQ=WEEKLY;INTERVAL=3", Language::ru, "Повторяется каждые 3 недели"},
      // A part the reader does not know leaves the frequency it found.
      {"FREQ=HOURLY;INTERVAL=4;X-NAME=1", Language::en, "Repeats every 4 hours"},
      {"FREQ=SOMETIMES", Language::en, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(repeat_rule_words(c.rule, "Europe/Berlin", c.language), c.words);
  }
}

TEST(ImportPreview, AStartShowsAtTheUsersHours) {
  struct Case {
    ci::ImportSourceTime start;
    Language language;
    const char* label;
  } cases[] = {
      {ci::DateOnly{"2026-03-01"}, Language::en, "Sun, 1 Mar 2026"},
      // 09:00 in Tokyo is 02:00 in Berlin's summer.
      {ci::LocalTime{"2026-07-01T09:00:00", "Asia/Tokyo"}, Language::en, "Wed, 1 Jul 2026, 02:00"},
      {ci::InstantTime{1'767'607'200'000}, Language::en, "Mon, 5 Jan 2026, 11:00"},
      {ci::InstantTime{1'767'607'200'000}, Language::de, "Mo., 5. Jan. 2026, 11:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(preview_start_label(c.start, "Europe/Berlin", c.language), c.label);
  }
}

// A large file's plan lists its first events and says how many more come
// in; a moved occurrence is part of its series, not an entry of its own.
TEST(ImportPreview, ALargePlanListsItsFirstEventsAndCountsTheRest) {
  std::vector<ci::ImportSourceEvent> accepted;
  for (std::size_t i = 0; i < kMaxPreviewEntries + 2; ++i) {
    ci::ImportSourceEvent r;
    r.title = "Event " + std::to_string(i);
    r.start = ci::DateOnly{"2026-03-01"};
    r.kind = i == 0 ? ci::ImportSourceKind::Master : ci::ImportSourceKind::Single;
    if (i == 0) r.rrule = "FREQ=DAILY";
    accepted.push_back(r);
    if (i == 0) {
      r.kind = ci::ImportSourceKind::Exception;
      r.title = "Moved";
      accepted.push_back(r);
    }
  }
  const auto entries = import_preview(accepted, "Europe/Berlin", Language::en);
  ASSERT_EQ(entries.size(), kMaxPreviewEntries + 1);
  EXPECT_EQ(entries.front(), (ci::ImportPreviewEntry{"Event 0", "Sun, 1 Mar 2026", "Repeats every day"}));
  EXPECT_EQ(entries[kMaxPreviewEntries - 1].title, "Event 99");
  EXPECT_EQ(entries.back(), (ci::ImportPreviewEntry{"+2 more", "", ""}));
}

}  // namespace
}  // namespace qim_app_shared::pages::import_dialog
