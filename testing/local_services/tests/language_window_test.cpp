// The window in Russian and in Hindi, chosen in the settings before the
// start: the month, a day, the event editor and the check-in dialog show no
// text of the English table where the language has its own. What the window
// shows is read from the file TAVIKCAL_SHOWN_TEXT_FILE names, which holds
// the texts of the last frame drawn.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "languages/shown_dates.h"
#include "local_settings/local_settings.h"
#include "local_settings/settings_record.h"
#include "local_settings/settings_store.h"
#include "testing/local_services/tests/local_window_run.h"
#include "vantrel_app/native/file_secure_storage.h"

namespace tavik::testing {
namespace {

namespace ls = qim_app_shared::local_settings;

/// One language's table as its source file holds it: "section\tid" (with
/// "/form" for a plural form) to the text, line breaks written "\n".
std::map<std::string, std::string> text_table(const std::string& code) {
  std::map<std::string, std::string> table;
  std::ifstream in(std::string(TAVIK_SOURCE_DIR) + "/shared/src/languages/texts/" + code + ".tsv");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto first = line.find('\t'), second = line.find('\t', first + 1);
    if (second == std::string::npos) continue;
    table[line.substr(0, second)] = line.substr(second + 1);
  }
  return table;
}

struct LanguageCase {
  ls::Language language;
  const char* code;
};

class LanguageWindowRun : public LocalServicesWindowRun {
 protected:
  /// The settings the first start reads, with `language` chosen, sealed in
  /// the run's own storage as the program keeps them.
  bool choose_language(ls::Language language) {
    app.dir = home();
    std::filesystem::create_directories(app.dir / "data");
    std::filesystem::create_directories(dir / "state");
    ::setenv("XDG_DATA_HOME", (app.dir / "data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    ls::LocalSettings settings;
    settings.language = language;
    qim::vantrel_app::native::FileSecureStorage storage;
    return storage.write(ls::kLocalSettingsKey, ls::write_settings_record(settings)).has_value();
  }

  template <class Texts>
  static std::string listed(const Texts& texts) {
    std::string out;
    for (const auto& text : texts) out += "\n  " + text;
    return out;
  }

  /// The language's text for the English table's `section`/`id`.
  std::string own(const std::string& key) const { return language_table.at(key); }

  /// Shown texts that are English table texts the language says its own
  /// way (and that are no text of the language besides).
  std::vector<std::string> english_shown() const {
    std::set<std::string> own_texts;
    for (const auto& [key, text] : language_table) own_texts.insert(text);
    std::set<std::string> replaced;
    for (const auto& [key, text] : language_table) {
      const auto english = english_table.find(key);
      if (english != english_table.end() && english->second != text && !own_texts.count(english->second)) {
        replaced.insert(english->second);
      }
    }
    // The demo account's own words, which no language changes.
    for (const char* user_data : {"Personal"}) replaced.erase(user_data);
    std::vector<std::string> out;
    for (const auto& text : shown()) {
      if (replaced.count(text)) out.push_back(text);
    }
    return out;
  }

  /// Waits for `text` and the window at rest, then checks what it shows.
  void expect_no_english(const char* where, const std::string& text) {
    SCOPED_TRACE(where);
    const bool reached = wait_until([&] { return shows(text); }, 60s);
    app.wait_idle();
    screenshot(std::string("language-") + code + "-" + where);
    ASSERT_TRUE(reached) << "\"" << text << "\" never shown (see screenshots/language-" << code << "-" << where
                         << ".png)";
    const auto english = english_shown();
    EXPECT_TRUE(english.empty()) << "English where the language has its own:" << listed(english);
  }

  void run_language(const LanguageCase& c) {
    code = c.code;
    english_table = text_table("en");
    language_table = text_table(c.code);
    ASSERT_FALSE(language_table.empty()) << "no table for " << c.code;
    ASSERT_TRUE(choose_language(c.language));
    record_shown_texts();
    start();
    ASSERT_TRUE(find_window(app)) << "no window";
    ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));

    expect_no_english("month", own("4\t1"));
    ASSERT_TRUE(choose_view(kDayEntryY)) << "no day page";
    expect_no_english("day", own("4\t3"));
    // The bottom bar's add button, at the window's right.
    ASSERT_TRUE(click_until(width - kAddFromRight, height - kAddFromBottom, [&] { return shows(own("8\t1")); }))
        << "the add button opened no editor";
    expect_no_english("event editor", own("8\t1"));
    // Its "Cancel", below the middle of the window.
    ASSERT_TRUE(click_until(width / 2 + 38, height / 2 + 256, [&] { return !shows(own("8\t1")); }))
        << "the editor stayed open";

    // The drawer's wellbeing entry, from the month page as a person would.
    ASSERT_TRUE(choose_view(kMonthEntryY)) << "no month page";
    ASSERT_TRUE(open_wellbeing_page()) << "not on the wellbeing page";
    const std::string answer = own("19\t47");
    ASSERT_TRUE(wait_until([&] { return shows(answer); }, 60s)) << "the habits did not load";
    // Walk's card, the first: its left-hand button, 100 px in at any width;
    // the check-in dialog offers a "Note (optional)".
    const std::string asked = own("19\t53");
    const bool checkin = click_until(100, habit_card_buttons_y(), [&] { return shows(asked); });
    screenshot(std::string("language-") + code + "-check-in");
    ASSERT_TRUE(checkin) << "no check-in (see screenshots/language-" << code << "-check-in.png); shown:" << listed(shown());
    expect_no_english("check-in", asked);
  }

  // The bottom bar's add button, from the window's lower right corner.
  static constexpr int kAddFromRight = 36, kAddFromBottom = 30;
  std::string code;
  std::map<std::string, std::string> english_table, language_table;
};

// The calendar service refusing the calendar list while the window is in
// German: the failure's dialog says why in German, what the window shows
// passes the shown-text check, and the start-up log keeps the English detail.
TEST_F(LanguageWindowRun, AFailedLoadIsToldInGermanAndItsDetailLogged) {
  code = "de";
  english_table = text_table("en");
  language_table = text_table("de");
  const std::filesystem::path down = dir / "lists-down";
  std::ofstream(down).close();
  app.env.emplace_back("TAVIK_LOCAL_SERVICES_FAIL", "HAPI_ListCalendars=" + down.string());
  ASSERT_TRUE(choose_language(ls::Language::de));
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"], Landing::Dimmed));
  // "Calendar load failed", and the services' sentence for a refusal for now.
  const std::string title = own("15\t8");
  const std::string refused = own("=\tThe service is temporarily unavailable. Retry shortly.");
  const bool told = wait_until([&] { return shows(title) && shows(refused); }, 60s);
  app.wait_idle();
  screenshot("language-de-load-failure");
  ASSERT_TRUE(told) << "no failure told in German (see screenshots/language-de-load-failure.png); shown:"
                    << listed(shown());

  const std::filesystem::path seen = dir / "shown-in-german";
  {
    std::ofstream out(seen);
    for (const std::string& text : shown()) out << text << "\n";
  }
  const std::string check = std::string(TAVIK_SOURCE_DIR) + "/tools/check_shown_texts.py";
  const std::string findings = run_command("python3 '" + check + "' de '" + seen.string() + "' '" +
                                           printed["demo e-mail"] + "' 2>&1; echo rc=$?");
  EXPECT_NE(findings.find("rc=0"), std::string::npos) << findings;

  // The shipped logger keeps errors only: the detail is one.
  std::string logged;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.path().filename() != "startup.log") continue;
    std::ifstream in(entry.path());
    logged.append(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_NE(logged.find("HAPI_ListCalendars HTTP 503"), std::string::npos) << "the start-up log holds:\n" << logged;

  // The services list the calendars again: the retry after its pause loads
  // them, and the failure's message goes by itself.
  std::filesystem::remove(down);
  const bool gone = wait_until([&] { return !shows(title); }, 90s);
  screenshot("language-de-load-failure-gone");
  EXPECT_TRUE(gone) << "the failure's message stays after the calendars loaded "
                       "(see screenshots/language-de-load-failure-gone.png)";
}

// The custom habit dialog in German, with a quantity and then a checklist
// as its answer: the fields each answer type adds read in German
// ("Einheit (optional)", "Checkliste: ein Eintrag pro Zeile"), and nothing
// the window shows is English where German has its own.
TEST_F(LanguageWindowRun, TheCustomHabitFieldsOfEachAnswerTypeReadInGerman) {
  code = "de";
  english_table = text_table("en");
  language_table = text_table("de");
  ASSERT_TRUE(choose_language(ls::Language::de));
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(open_wellbeing_page()) << "not on the wellbeing page";
  ASSERT_TRUE(wait_until([&] { return shows(own("19\t47")); }, 60s)) << "the habits did not load";
  app.wait_idle();

  // "New Habit", right-aligned in the bar, then "Add a custom habit" below
  // the preset pictures; the "Answer type" row's chooser, whose list opens
  // above its field, clear of "Set"; the type at `entry_y` of that list, and "Set".
  const std::string title = own("19\t17"), set = own("1\t11");
  const auto choose_answer = [&](int entry_y, const std::string& field) {
    SCOPED_TRACE(field);
    ASSERT_TRUE(click_until(width - 59, 63, [&] { return shows(own("21\t65")); })) << "no preset pictures";
    app.wait_idle();
    ASSERT_TRUE(click_until(414, 639, [&] { return shows(title); })) << "no custom habit dialog";
    app.wait_idle();
    ASSERT_TRUE(click_until(414, 549, [&] { return shows(set); })) << "no answer type chooser";
    app.wait_idle();
    click(414, 478);
    app.wait_idle();
    click(414, entry_y);
    app.wait_idle();
    ASSERT_TRUE(click_until(463, 525, [&] { return !shows(set); })) << "Set left the chooser open";
    const bool shown_field = wait_until([&] { return shows(field); }, 20s);
    app.wait_idle();
    screenshot("language-de-answer-" + std::to_string(entry_y));
    EXPECT_TRUE(shown_field) << "\"" << field << "\" not shown (see screenshots/language-de-answer-" << entry_y
                             << ".png); shown:" << listed(shown());
    const auto english = english_shown();
    EXPECT_TRUE(english.empty()) << "English where the language has its own:" << listed(english);
    run_command("xdotool key Escape");
    ASSERT_TRUE(wait_until([&] { return !shows(title); }, 30s)) << "Escape left the dialog";
    app.wait_idle();
  };
  choose_answer(312, own("21\t206"));  // "Quantity", the list's second
  choose_answer(429, own("21\t207"));  // "Checklist", its fifth
}

// Bengali on its own would write ২০২৬ and a 12-hour clock; the window writes
// every date and time in the Latin digits and on the 24-hour clock of its
// grid: the month's title, and the event editor's start and end.
TEST_F(LanguageWindowRun, BengaliDatesAndTimesKeepTheGridsDigitsAndClock) {
  code = "bn";
  english_table = text_table("en");
  language_table = text_table("bn");
  ASSERT_TRUE(choose_language(ls::Language::bn));
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  // U+09E6 to U+09EF, the Bengali digits, all begin E0 A7 A6..AF in UTF-8.
  const auto with_bengali_digits = [&] {
    std::vector<std::string> out;
    for (const std::string& text : shown()) {
      for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        if (text.compare(i, 2, "\xE0\xA7") == 0 && static_cast<unsigned char>(text[i + 2]) >= 0xA6 &&
            static_cast<unsigned char>(text[i + 2]) <= 0xAF) {
          out.push_back(text);
          break;
        }
      }
    }
    return out;
  };
  using namespace std::chrono;
  const auto now = system_clock::now();
  const year_month_day today{floor<days>(now)}, tomorrow{floor<days>(now) + days{1}};
  // The title names the month filling most of the page: this one or, late
  // in a month, the next.
  std::vector<std::string> titles;
  for (const auto first : {today.year() / today.month() / 1, (today.year() / today.month() + months{1}) / 1}) {
    qim::date_pattern::DateTimeParts month;
    month.date = first;
    titles.push_back(qim_app_shared::languages::format_shown(ls::Language::bn, "yMMMM", month));
  }
  const bool titled = wait_until([&] { return shows(titles[0]) || shows(titles[1]); }, 60s);
  app.wait_idle();
  screenshot("language-bn-month");
  ASSERT_TRUE(titled) << "no \"" << titles[0] << "\" nor \"" << titles[1]
                      << "\" (see screenshots/language-bn-month.png); shown:" << listed(shown());
  EXPECT_TRUE(with_bengali_digits().empty()) << "Bengali digits:" << listed(with_bengali_digits());
  ASSERT_TRUE(choose_view(kDayEntryY)) << "no day page";
  ASSERT_TRUE(wait_until([&] { return shows(own("4\t3")); }, 60s)) << "no day page";
  app.wait_idle();
  EXPECT_TRUE(with_bengali_digits().empty()) << "Bengali digits:" << listed(with_bengali_digits());

  ASSERT_TRUE(click_until(width - kAddFromRight, height - kAddFromBottom, [&] { return shows(own("8\t1")); }))
      << "the add button opened no editor";
  app.wait_idle();
  screenshot("language-bn-event-editor");
  // The start field: the long date, then the time on the 24-hour clock.
  std::vector<std::string> starts;
  for (const std::string& text : shown()) {
    for (const auto& day : {today, tomorrow}) {
      const std::string date =
          qim_app_shared::languages::format_shown_date(ls::Language::bn, qim_app_shared::languages::kLongDateSkeleton, day);
      if (text.find(date + "  \u00b7  ") != std::string::npos) starts.push_back(text);
    }
  }
  ASSERT_FALSE(starts.empty()) << "no start field (see screenshots/language-bn-event-editor.png); shown:"
                               << listed(shown());
  for (const std::string& text : starts) {
    const std::string time = text.substr(text.rfind(' ') + 1);
    EXPECT_TRUE(time.size() == 5 && time[2] == ':' && std::isdigit(static_cast<unsigned char>(time[0])) &&
                std::isdigit(static_cast<unsigned char>(time[4])))
        << text;
  }
  EXPECT_TRUE(with_bengali_digits().empty()) << "Bengali digits:" << listed(with_bengali_digits());
}

TEST_F(LanguageWindowRun, RussianShowsNoEnglishTextWhereItHasItsOwn) { run_language({ls::Language::ru, "ru"}); }

TEST_F(LanguageWindowRun, HindiShowsNoEnglishTextWhereItHasItsOwn) { run_language({ls::Language::hi, "hi"}); }

}  // namespace
}  // namespace tavik::testing
