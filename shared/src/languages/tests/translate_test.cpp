/*
 * Checks the lookups in three ways: fixed strings and sentinels for chosen texts, plural forms
 * over a row of counts, and a sweep that holds translate against the data files of the languages.
 * The sweep gets its expectations through read_texts, which parses rows with read_rows and
 * unescape, so it needs the source tree under TAVIK_SOURCE_DIR when it runs. The cases sit in
 * tables walked by loops, and SCOPED_TRACE tells which entry failed. The tests share no mutable
 * state, so their order does not matter.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "languages/calendar_texts.h"
#include "languages/translate.h"
#include "languages/translate_count.h"
#include "languages/tests/text_rows.h"
#include "texts/text_ids.h"

namespace qim_app_shared::languages {
namespace {

using testing::kLanguageFiles;

using TextTable = std::map<std::pair<std::uint32_t, std::uint32_t>, std::string>;

// The UI texts of one language's data file.
TextTable read_texts(const std::string& code) {
  // Keyed by section and id as plain 32-bit numbers, so the parser can fill it before anything is
  // narrowed to a TextId. A key that occurs twice keeps the later row.
  TextTable texts;
  for (const auto& row : testing::read_rows(code + ".tsv")) {
    // A text row is section, id and text. The size is tested first because row[0] must exist
    // before it is read. A row whose text is empty has two fields, since std::getline yields
    // nothing after a final tab, so "3<tab>7<tab>" is dropped here too.
    if (row.size() != 3 || row[0] == "=") continue;
    // This must come before the conversion below: std::stoul stops at the first non-digit, so an
    // id field starting "12/" would read as 12 and its form would overwrite the plain text of id
    // 12.
    if (row[1].find('/') != std::string::npos) continue;  // a plural form; the plain row is the text
    // std::stoul throws when a field does not start with a number, so a malformed row fails the
    // calling test instead of vanishing from the comparison.
    texts[{std::stoul(row[0]), std::stoul(row[1])}] = testing::unescape(row[2]);
  }
  return texts;
}

// The last string shows that "{}" comes back unfilled. The missing cases include section 13, the
// gap in the table's numbering, and 22, the first number after its last section. Those in French,
// Hindi, German and Finnish pass through two lookups, the language's own table and then the
// English one, before the sentinel is returned.
TEST(Translate, KnownTextsAndTheMissingOnes) {
  using L = Language;
  EXPECT_EQ(translate(L::en, texts::navigation::language), "Language");
  EXPECT_EQ(translate(L::en, texts::common::loading), "Loading…");
  EXPECT_EQ(translate(L::en, texts::calendar::more), "+{} more");
  // Ids the table leaves out, sections it does not have, and the last
  // section a TextId can name.
  struct Case {
    Language language;
    TextId text;
  };
  const Case missing[] = {{L::en, {0, 47}},   {L::en, {0, 0}},     {L::fr, {0, 47}}, {L::hi, {0, 0}},
                          {L::en, {5, 50}},   {L::de, {5, 50}},    {L::en, {13, 1}}, {L::en, {22, 1}},
                          {L::en, {21, 105}}, {L::en, {65535, 1}}, {L::fi, {999, 1}}};
  for (const auto& c : missing) {
    SCOPED_TRACE(std::to_string(language_index(c.language)) + " " + std::to_string(c.text.section) + ":" +
                 std::to_string(c.text.id));
    EXPECT_EQ(translate(c.language, c.text), kMissingTranslation);
  }
}

// Counts pick the form the language's plural rules give them.
TEST(Translate, CountsTakeTheirLanguagesPluralForm) {
  using L = Language;
  struct Case {
    Language language;
    const char* at[6];  // 1, 2, 5, 21, 22, 25 minutes before
  };
  // The counts pair up by last digit: 1 with 21, 2 with 22, 5 with 25. Russian repeats its form in
  // each pair. Polish does so for 2 and 22 but gives 21 the form of 5, and Czech gives both 21 and
  // 22 the form of 5. A rule borrowed from a neighbouring language therefore fails at 21 or 22.
  const Case cases[] = {
      {L::ru, {"За {count} минуту", "За {count} минуты", "За {count} минут", "За {count} минуту", "За {count} минуты",
               "За {count} минут"}},
      {L::pl, {"{count} minutę przed", "{count} minuty przed", "{count} minut przed", "{count} minut przed",
               "{count} minuty przed", "{count} minut przed"}},
      {L::cs, {"{count} minutu předem", "{count} minuty předem", "{count} minut předem", "{count} minut předem",
               "{count} minut předem", "{count} minut předem"}},
      {L::en, {"{count} minute before", "{count} minutes before", "{count} minutes before", "{count} minutes before",
               "{count} minutes before", "{count} minutes before"}},
  };
  const std::int64_t counts[] = {1, 2, 5, 21, 22, 25};
  for (const Case& c : cases) {
    // The bound is the length of both counts and at, which match by position. A new count needs a
    // string in every case, because a shorter initializer leaves a null pointer in at.
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(std::to_string(language_index(c.language)) + " " + std::to_string(counts[i]));
      EXPECT_EQ(translate_count(c.language, texts::reminders::count_minutes_before, counts[i]), c.at[i]);
    }
  }
  // The plain lookup reads the plain row; a text without forms reads the same for any count.
  EXPECT_EQ(translate(L::ru, texts::reminders::count_minutes_before), "За {count} минуты");
  // Russian gives 5 a form of its own, but this text has no row for it, so find_count falls back
  // to the plain row that translate reads.
  EXPECT_EQ(translate_count(L::ru, texts::navigation::language, 5), translate(L::ru, texts::navigation::language));
  // English is the last table asked, so with neither a form row nor a plain row there the count
  // lookup ends at the same sentinel as translate.
  EXPECT_EQ(translate_count(L::en, TextId{0, 47}, 1), kMissingTranslation);
}

// Counts of seconds take the form CLDR gives each count: 900 is "many" in
// Polish, Russian and Ukrainian, 21 is "one" in Russian and Croatian.
TEST(Translate, SecondsAgreeWithTheirCountInEveryForm) {
  using L = Language;
  struct Case {
    Language language;
    TextId text;
    const char* at[7];  // 1, 2, 5, 21, 22, 25, 900
  };
  // The two texts need separate form rows because the noun changes case: for 1, Polish has
  // "sekunda" in the first and "sekundę" in the second. Checking one text would not show that the
  // other has its rows.
  const TextId seconds = texts::program::count_seconds;
  const TextId before = texts::reminders::count_seconds_before;
  // In each row 900 reads like 5, while 21 splits the languages: Croatian, Russian and Ukrainian
  // return to the form of 1, and Polish, Czech and Slovak stay with the form of 5. French and
  // English change between 1 and 2 and then keep the plural.
  const Case cases[] = {
      {L::pl, seconds, {"{count} sekunda", "{count} sekundy", "{count} sekund", "{count} sekund", "{count} sekundy",
                        "{count} sekund", "{count} sekund"}},
      {L::ru, seconds, {"{count} секунда", "{count} секунды", "{count} секунд", "{count} секунда", "{count} секунды",
                        "{count} секунд", "{count} секунд"}},
      {L::uk, seconds, {"{count} секунда", "{count} секунди", "{count} секунд", "{count} секунда", "{count} секунди",
                        "{count} секунд", "{count} секунд"}},
      {L::cs, seconds, {"{count} sekunda", "{count} sekundy", "{count} sekund", "{count} sekund", "{count} sekund",
                        "{count} sekund", "{count} sekund"}},
      {L::sk, seconds, {"{count} sekunda", "{count} sekundy", "{count} sekúnd", "{count} sekúnd", "{count} sekúnd",
                        "{count} sekúnd", "{count} sekúnd"}},
      {L::hr, seconds, {"{count} sekunda", "{count} sekunde", "{count} sekundi", "{count} sekunda", "{count} sekunde",
                        "{count} sekundi", "{count} sekundi"}},
      {L::fr, seconds, {"{count} seconde", "{count} secondes", "{count} secondes", "{count} secondes", "{count} secondes",
                        "{count} secondes", "{count} secondes"}},
      {L::en, seconds, {"{count} second", "{count} seconds", "{count} seconds", "{count} seconds", "{count} seconds",
                        "{count} seconds", "{count} seconds"}},
      {L::pl, before, {"{count} sekundę przed", "{count} sekundy przed", "{count} sekund przed", "{count} sekund przed",
                       "{count} sekundy przed", "{count} sekund przed", "{count} sekund przed"}},
      {L::ru, before, {"За {count} секунду", "За {count} секунды", "За {count} секунд", "За {count} секунду",
                       "За {count} секунды", "За {count} секунд", "За {count} секунд"}},
      {L::uk, before, {"За {count} секунду", "За {count} секунди", "За {count} секунд", "За {count} секунду",
                       "За {count} секунди", "За {count} секунд", "За {count} секунд"}},
      {L::hr, before, {"{count} sekundu prije", "{count} sekunde prije", "{count} sekundi prije", "{count} sekundu prije",
                       "{count} sekunde prije", "{count} sekundi prije", "{count} sekundi prije"}},
  };
  const std::int64_t counts[] = {1, 2, 5, 21, 22, 25, 900};
  for (const Case& c : cases) {
    // Seven entries, in step with counts and at.
    for (int i = 0; i < 7; ++i) {
      SCOPED_TRACE(std::to_string(language_index(c.language)) + " " + std::to_string(c.text.id) + " " +
                   std::to_string(counts[i]));
      EXPECT_EQ(translate_count(c.language, c.text, counts[i]), c.at[i]);
    }
  }
}

// The texts that count records and notifications agree with their count.
TEST(Translate, RecordAndNotificationCountsAgreeWithTheirNumber) {
  using L = Language;
  namespace ci = texts::calendar_import;
  struct Case {
    Language language;
    TextId text;
    const char* at[4];  // 1, 2, 5, 21
  };
  // A form row holds the whole sentence, as words besides the noun change too: Russian
  // "Импортирована", "Импортированы" and "Импортировано" follow the count, and German "bleibt"
  // becomes "bleiben". The number passed is the one the noun agrees with, whatever its placeholder
  // is called: {accepted} rather than {excluded}, {total} rather than {done}. translate_count does
  // not look at placeholder names, so the caller has to choose that number.
  const Case cases[] = {
      {L::en, ci::imported_count_records_including,
       {"Imported {count} record, including recurrence and exceptions.",
        "Imported {count} records, including recurrence and exceptions.",
        "Imported {count} records, including recurrence and exceptions.",
        "Imported {count} records, including recurrence and exceptions."}},
      {L::de, ci::imported_count_records_including,
       {"{count} Datensatz importiert, einschließlich Wiederholungen und Ausnahmen.",
        "{count} Datensätze importiert, einschließlich Wiederholungen und Ausnahmen.",
        "{count} Datensätze importiert, einschließlich Wiederholungen und Ausnahmen.",
        "{count} Datensätze importiert, einschließlich Wiederholungen und Ausnahmen."}},
      {L::ru, ci::imported_count_records_including,
       {"Импортирована {count} запись, включая повторения и исключения.",
        "Импортированы {count} записи, включая повторения и исключения.",
        "Импортировано {count} записей, включая повторения и исключения.",
        "Импортирована {count} запись, включая повторения и исключения."}},
      {L::pl, ci::imported_count_records_including,
       {"Zaimportowano {count} rekord, w tym powtórzenia i wyjątki.",
        "Zaimportowano {count} rekordy, w tym powtórzenia i wyjątki.",
        "Zaimportowano {count} rekordów, w tym powtórzenia i wyjątki.",
        "Zaimportowano {count} rekordów, w tym powtórzenia i wyjątki."}},
      {L::en, ci::accepted_records_to_import,
       {"{accepted} record to import; {excluded} excluded.", "{accepted} records to import; {excluded} excluded.",
        "{accepted} records to import; {excluded} excluded.", "{accepted} records to import; {excluded} excluded."}},
      {L::de, ci::import_cancelled_count_copied,
       {"Import abgebrochen. {count} kopierter Datensatz bleibt erhalten.",
        "Import abgebrochen. {count} kopierte Datensätze bleiben erhalten.",
        "Import abgebrochen. {count} kopierte Datensätze bleiben erhalten.",
        "Import abgebrochen. {count} kopierte Datensätze bleiben erhalten."}},
      // "of 21" takes the genitive singular in Russian, the plural in Polish.
      {L::ru, ci::done_of_total_records,
       {"{done} из {total} записи…", "{done} из {total} записей…", "{done} из {total} записей…",
        "{done} из {total} записи…"}},
      {L::pl, ci::done_of_total_records,
       {"{done} z {total} rekordu…", "{done} z {total} rekordów…", "{done} z {total} rekordów…",
        "{done} z {total} rekordów…"}},
      {L::ru, texts::notifications::soft_delete_all_count,
       {"Мягко удалить {count} уведомление на вкладке «{tab}»? Его можно восстановить через Zun API.",
        "Мягко удалить все {count} уведомления на вкладке «{tab}»? Их можно восстановить через Zun API.",
        "Мягко удалить все {count} уведомлений на вкладке «{tab}»? Их можно восстановить через Zun API.",
        "Мягко удалить {count} уведомление на вкладке «{tab}»? Его можно восстановить через Zun API."}},
  };
  // 21 is here to separate the languages whose rules look at the last digit from those where 1
  // alone is singular.
  const std::int64_t counts[] = {1, 2, 5, 21};
  for (const Case& c : cases) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(std::to_string(language_index(c.language)) + " " + std::to_string(c.text.section) + ":" +
                   std::to_string(c.text.id) + " " + std::to_string(counts[i]));
      EXPECT_EQ(translate_count(c.language, c.text, counts[i]), c.at[i]);
    }
  }
}

// 0 and 23 are the ends of the valid range and 24 the first index past it. 255 and -1 have the
// same low byte, so a range check made after narrowing to one byte could not tell them apart; both
// must give nullopt.
TEST(Translate, IndexesNameOnlyTheTwentyFourLanguages) {
  struct Case {
    int index;
    std::optional<Language> want;
  };
  const Case cases[] = {{0, Language::hi}, {3, Language::fr}, {23, Language::en},
                        {24, std::nullopt},  {255, std::nullopt}, {-1, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(language_from_index(c.index), c.want);
  }
}

// Walks the English keys for each language and expects the language's own text where its file has
// one, else the English text. Counting the own texts met on the way also covers the reverse
// direction: if a file has three texts and English has two of those keys, shown_own ends at 2 and
// differs from own.size().
TEST(Translate, EveryLanguageShowsItsOwnTextsAndEnglishForTheRest) {
  const TextTable english = read_texts("en");
  // Guards against an empty run. read_rows returns no rows for a file it cannot open, so with a
  // wrong source directory each map would be empty and the loops below would pass without one
  // lookup.
  ASSERT_GT(english.size(), 500u);
  for (int index = 0; index < kLanguageCount; ++index) {
    // The dereference relies on language_from_index accepting each index below kLanguageCount. The
    // same index picks the file name, so kLanguageFiles has to keep the order of Language.
    const Language language = *language_from_index(index);
    SCOPED_TRACE(kLanguageFiles[index]);
    // If this file cannot be read, the map is empty and English is expected throughout, so the
    // sweep fails at the first text the table translates differently.
    const TextTable own = read_texts(kLanguageFiles[index]);
    std::size_t shown_own = 0;
    for (const auto& [key, text] : english) {
      auto it = own.find(key);
      const std::string& want = it == own.end() ? text : it->second;
      // The casts keep the low 16 bits, so a number above 65535 in the data would wrap, 65537
      // becoming 1, and look up a different text.
      const TextId id{static_cast<std::uint16_t>(key.first), static_cast<std::uint16_t>(key.second)};
      // ASSERT leaves the test at the first mismatch, so a table that lags behind its data gives
      // one report and the later languages go unchecked in that run.
      ASSERT_EQ(translate(language, id), want) << key.first << ":" << key.second;
      shown_own += it != own.end();
    }
    EXPECT_EQ(shown_own, own.size()) << "a translated text that English lacks";
  }
}

// Pins the array bases: months count from January at 0, so index 4 is May, and weekdays from
// Monday at 0, so index 6 is Sunday. The German checks compare with translate instead of literals,
// which ties the loaded texts to the same table and survives a reworded translation.
TEST(CalendarTexts, LoadsTheDateTextsOfALanguage) {
  auto en = calendar_texts_load(Language::en);
  EXPECT_EQ(en.month_names[0], "January");
  EXPECT_EQ(en.month_names[11], "December");
  EXPECT_EQ(en.short_month_names[4], "May");
  EXPECT_EQ(en.weekday_names[0], "Monday");
  EXPECT_EQ(en.short_weekday_names[6], "Sun");
  EXPECT_EQ(en.am, "AM");
  EXPECT_EQ(en.no_events, "No events");
  EXPECT_EQ(en.new_label, "New");
  EXPECT_EQ(en.cancel, "Cancel");
  EXPECT_EQ(en.more_events, "+{} more");
  auto de = calendar_texts_load(Language::de);
  EXPECT_EQ(de.month_names[2], translate(Language::de, texts::calendar::march));
  EXPECT_EQ(de.cancel, translate(Language::de, texts::common::cancel));
}

}  // namespace
}  // namespace qim_app_shared::languages
