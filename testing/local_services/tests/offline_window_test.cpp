// A restart of `./scripts/run --local` whose services are gone: the signed-in
// account comes back on its last page from what the device keeps (the
// habits from the wellbeing cache), with a notice that says it is offline
// rather than a sign-up or verification step, and its calendar pages stay
// within reach from the drawer. Changes made while the services are away
// reach them when they come back, unless the event changed there meanwhile
// or is gone; an edit saved while they answer meets the same refusal.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "testing/local_services/local_services.h"
#include "testing/local_services/tests/local_window_run.h"
#include "testing/local_services/tests/shown_month.h"

namespace tavik::testing {
namespace {

// What the window says when a change sent after the services came back
// meets a newer version of its event.
constexpr const char* kChangedElsewhere = "Your change could not be saved: the event was changed or deleted elsewhere";

class OfflineRestartRun : public LocalServicesWindowRun {
 protected:
  // A row of pixels through the first habit cards' grids: their dots and
  // gaps tell the cached cells apart from an empty or missing card.
  std::vector<Rgb> habit_row() const {
    std::vector<Rgb> row;
    for (int dx = 20; dx < width - 20; dx += 3) row.push_back(pixel(dx, 290));
    return row;
  }
  bool dimmed() const { return !pixel(60, 300).near(kWellbeingGround, 6); }

  // The titles of the event creates that reached the services, in the order they came.
  std::vector<std::string> creates() const {
    std::vector<std::string> sent;
    for (const auto& request : journaled_requests()) {
      const auto envelope = FakeEnvelope::from_json(request.body);
      if (envelope && envelope->req == "HAPI_CreateEvent" && envelope->p3.size() > 14) sent.push_back(envelope->p3[1]);
    }
    return sent;
  }
  // The ids of the events whose deletion reached the services, in the order they came.
  std::vector<std::string> deletes() const {
    std::vector<std::string> sent;
    for (const auto& request : journaled_requests()) {
      const auto envelope = FakeEnvelope::from_json(request.body);
      if (envelope && envelope->req == "HAPI_DeleteEvent" && !envelope->p3.empty()) sent.push_back(envelope->p3[0]);
    }
    return sent;
  }
  // Adds an all-day event on a day with room for its chip; true once the
  // month shows it.
  ::testing::AssertionResult add_event(const std::string& title) {
    if (auto saved = save_new_event(title); !saved) return saved;
    if (!wait_until([&] { return !page_dimmed() && shows_text_starting(title); }, 60s)) {
      return ::testing::AssertionFailure() << "the month does not show \"" << title << "\"; " << page_state();
    }
    return ::testing::AssertionSuccess();
  }
  // The card of the event titled `title` is open: its title and its buttons show.
  bool card_shown(const std::string& title) const {
    return page_dimmed() && shows("Edit") && shows("Delete") && shows_part(title);
  }
  // Opens the card of the event titled `title` whose chip is at `chip`.
  ::testing::AssertionResult open_card(std::pair<int, int> chip, const std::string& title) {
    if (!click_until(chip.first + 12, chip.second + 6, [&] { return card_shown(title); })) {
      return ::testing::AssertionFailure() << "no card of \"" << title << "\" opened from the chip at " << chip.first
                                           << "," << chip.second << "; " << page_state();
    }
    driven->wait_idle();
    return ::testing::AssertionSuccess();
  }
  // Deletes the plain event titled `title` whose chip is at `chip`: its
  // card's Delete, then the question's default button, Delete. True once no
  // dialog is left.
  ::testing::AssertionResult delete_event_at(std::pair<int, int> chip, const std::string& title) {
    if (auto opened = open_card(chip, title); !opened) return opened;
    click(414, 595);  // Delete
    driven->wait_idle();
    run_command("xdotool key Return");
    if (!wait_until([&] { return !page_dimmed(); }, 30s)) {
      return ::testing::AssertionFailure() << "a dialog stayed open after Delete; " << page_state();
    }
    return ::testing::AssertionSuccess();
  }
  // Opens the editor of the event titled `title` from its open card, with
  // Edit at (`edit_x`, `edit_y`), and adds `more` to its title; the editor
  // is open once its title field shows the title.
  ::testing::AssertionResult add_to_title(const std::string& title, const std::string& more, int edit_x, int edit_y) {
    const auto editor_shown = [&] { return shows("Edit Event") && shows(title); };
    if (!click_until(edit_x, edit_y, editor_shown)) {
      return ::testing::AssertionFailure() << "Edit opened no editor of \"" << title << "\"; " << page_state();
    }
    driven->wait_idle_but_caret();
    for (int attempt = 0; attempt < 3 && !shows(title + more); ++attempt) {
      click(400, 409);
      run_command("xdotool key End");
      run_command("xdotool type --delay 20 '" + more + "'");
      if (wait_until([&] { return shows(title + more); }, 10s)) break;
      // Typed before the field took the keys, or in part: the title again.
      click(400, 409);
      run_command("xdotool key ctrl+a");
      run_command("xdotool type --delay 20 '" + title + "'");
      wait_until([&] { return shows(title); }, 10s);
    }
    if (!shows(title + more)) {
      return ::testing::AssertionFailure() << "the title field does not show \"" << title + more << "\"; "
                                           << page_state();
    }
    return ::testing::AssertionSuccess();
  }
  // Adds `more` to the title of the event titled `title` whose chip is at
  // `chip` and saves.
  ::testing::AssertionResult retitle_event_at(std::pair<int, int> chip, const std::string& title,
                                              const std::string& more) {
    if (auto opened = open_card(chip, title); !opened) return opened;
    if (auto typed = add_to_title(title, more, 251, 595); !typed) return typed;
    click(604, 742);  // Save
    if (!wait_until([&] { return !page_dimmed(); }, 30s)) {
      return ::testing::AssertionFailure() << "the editor stayed open after Save; " << page_state();
    }
    return ::testing::AssertionSuccess();
  }
  // The operations of the requests the services journaled after the first
  // `skipped`, in order, with their answers' users: what reached them.
  std::string operations_since(std::size_t skipped) const {
    const auto requests = journaled_requests();
    std::string out;
    for (std::size_t i = skipped; i < requests.size(); ++i) {
      const auto envelope = FakeEnvelope::from_json(requests[i].body);
      out += (out.empty() ? "" : ", ") + (envelope ? envelope->req : requests[i].path);
    }
    return out.empty() ? "no request" : out;
  }
  // Whether the month marks an event of this title as not sent yet.
  bool marked(const std::string& title) const {
    for (const std::string& text : shown()) {
      if (text.starts_with("Not sent yet: ") && text.find(title) != std::string::npos) return true;
    }
    return false;
  }

  // The demo's event titles among the texts the window shows.
  std::set<std::string> demo_titles_shown() const {
    static const char* const kTitles[] = {
        "Stand-up",   "Design review", "1:1 with Sam",  "Planning",     "Customer call", "Code review",
        "Lunch with Ana", "Budget check", "Interview",  "Retro",        "Roadmap sync",  "Focus time",
        "Gym",        "Groceries",     "Piano lesson",  "Dinner with friends", "Call mum", "Run in the park",
        "Evening walk", "Day off",     "Weekend trip",  "Book club",    "Team lunch",    "Night train"};
    std::set<std::string> found;
    for (const std::string& text : shown()) {
      for (const char* title : kTitles) {
        if (text.find(title) != std::string::npos) found.insert(title);
      }
    }
    return found;
  }
  bool shows_text_starting(const std::string& start) const {
    return shows_part(start);
  }
  // The offline mark with its time written as English dates are ("28 Dec 2026, 08:39").
  bool shows_dated_mark() const {
    static const std::regex kEnglishStamp(
        ".*Offline, last updated [0-9]{1,2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{4}, "
        "[0-9]{2}:[0-9]{2}");
    const std::set<std::string> texts = shown();
    return std::any_of(texts.begin(), texts.end(),
                       [](const std::string& text) { return std::regex_match(text, kEnglishStamp); });
  }
  // A dialog dims the month's weekday band.
  bool page_dimmed() const { return !pixel(20, 103).near(kMonthWeekdayBand, 24); }
  // The month's grid once the window rests and it reads the same twice, the
  // pointer parked where it lights up nothing: what a new chip is found against.
  std::vector<Rgb> settled_grid() const {
    return settled_area(0, kMonthGridTop, width, kMonthGridBottom - kMonthGridTop);
  }
  // Adds an event titled `title` on today with "+", opens its editor while
  // the services answer, stops them, and saves the title with `more` added:
  // an edit made offline of an event the services hold. It is saved once
  // the month marks it as not sent yet.
  ::testing::AssertionResult edit_new_event_offline(const std::string& title, const std::string& more) {
    // Saved once the window says it is offline, as the user sees it: a save
    // made before the program noticed the stop is sent, meets no services,
    // and is offered for a retry as a change whose result is unknown.
    const auto stop = [&] {
      return app.stop_services() && wait_until([&] { return shows_text_starting("Offline, last updated "); }, 60s);
    };
    if (auto edited = edit_new_event(title, more, stop); !edited) return edited;
    if (!wait_until([&] { return !page_dimmed() && marked(title + more); }, 60s)) {
      return ::testing::AssertionFailure() << "the month does not mark \"" << title + more
                                           << "\" as not sent yet after Save; " << page_state();
    }
    app.wait_idle();
    return ::testing::AssertionSuccess();
  }
  // The same, with `meanwhile` in place of stopping the services: what
  // happens while the editor is open, false when it could not be done.
  ::testing::AssertionResult edit_new_event(const std::string& title, const std::string& more,
                                            const std::function<bool()>& meanwhile) {
    const auto before = settled_grid();
    const std::size_t sent_before = creates().size();
    if (!click_until(797, 942, [&] { return page_dimmed() && shows("Add Event"); })) {
      return ::testing::AssertionFailure() << "\"+\" opened no Add Event; " << page_state();
    }
    app.wait_idle();
    if (!type_into_field(400, 409, title, title)) {
      return ::testing::AssertionFailure() << "the title field does not show \"" << title << "\"; " << page_state();
    }
    click(604, 742);  // Save
    if (!wait_until([&] { return !page_dimmed() && shows_text_starting(title); }, 60s)) {
      return ::testing::AssertionFailure() << "the new event is not on the month; " << page_state();
    }
    // The month shows a new event at once, before the services answer; on a
    // loaded machine its create could still be on the way when they stop,
    // and the edit would then only revise the waiting create. The edit is
    // meant for an event the services hold: wait until they answered it.
    if (!wait_until([&] { return creates().size() > sent_before && !shows_text_starting("Not sent yet: "); }, 60s)) {
      return ::testing::AssertionFailure() << "the new event did not reach the services (" << creates().size() - sent_before
                                           << " creates sent); " << page_state();
    }
    const auto chip = first_change(before);
    if (!chip) return ::testing::AssertionFailure() << "the new event drew no chip";

    // Its editor opens while the services answer; they stop before Save.
    if (auto opened = open_card(*chip, title); !opened) {
      screenshot("edit-no-card");
      return opened << " (see screenshots/edit-no-card.png)";
    }
    if (auto typed = add_to_title(title, more, 251, 621); !typed) return typed;
    if (!meanwhile()) return ::testing::AssertionFailure() << "what happens while the editor is open failed";
    click(604, 742);  // Save
    app.wait_idle();
    return ::testing::AssertionSuccess();
  }
  // Adds an event titled `title` while the services answer, stops them and
  // deletes it: a deletion made offline of an event the services hold. The
  // month no longer shows it then (screenshot "offline-deleted").
  ::testing::AssertionResult delete_new_event_offline(const std::string& title) {
    const auto before = settled_grid();
    if (auto added = add_event(title); !added) return added;
    if (!wait_until([&] { return creates().size() == 1 && !shows_text_starting("Not sent yet: "); }, 60s)) {
      return ::testing::AssertionFailure() << "the new event did not reach the services; " << page_state();
    }
    const auto chip = first_change(before);
    if (!chip) return ::testing::AssertionFailure() << "the new event drew no chip";
    if (!app.stop_services()) return ::testing::AssertionFailure() << "the services did not stop";
    if (!wait_until([&] { return shows_text_starting("Offline, last updated "); }, 60s)) {
      return ::testing::AssertionFailure() << "nothing says the month is offline; " << page_state();
    }
    auto closed = delete_event_at(*chip, title);
    const bool gone = closed && wait_until([&] { return !shows_text_starting(title); }, 30s);
    screenshot("offline-deleted");
    if (!closed) return closed << " (see screenshots/offline-deleted.png)";
    if (!gone) {
      return ::testing::AssertionFailure() << "the deleted event is still on the month (see "
                                              "screenshots/offline-deleted.png); "
                                           << page_state();
    }
    app.wait_idle();
    return ::testing::AssertionSuccess();
  }
  // Starts the stopped services again and waits for the window to say that
  // a change sent then could not be saved, with a screenshot `shot`.
  ::testing::AssertionResult conflict_told_after_restart(const std::string& shot) {
    const std::size_t journaled_before = journaled_requests().size();
    if (!app.restart_services()) return ::testing::AssertionFailure() << "the services did not start again";
    const bool told = wait_until([&] { return shows_text_starting(kChangedElsewhere); }, 120s);
    screenshot(shot);
    if (!told) {
      return ::testing::AssertionFailure() << "nothing says the change could not be saved (see screenshots/" << shot
                                           << ".png); " << page_state() << "; since the restart the services got "
                                           << operations_since(journaled_before);
    }
    // The change is closed: no dialog still offers to retry it.
    if (shows_text_starting("Unconfirmed calendar change")) {
      return ::testing::AssertionFailure() << "a retry of the closed change is still offered (see screenshots/" << shot
                                           << ".png)";
    }
    return ::testing::AssertionSuccess();
  }
  // Starts the program, signs in as the demo account and waits until its
  // month shows the demo events and has finished loading.
  void start_signed_in() {
    start();
    ASSERT_TRUE(find_window(app)) << "no window";
    ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
    ASSERT_TRUE(wait_until([&] { return demo_titles_shown().size() >= 3; }, 60s)) << "the month shows no events";
    ASSERT_TRUE(app.wait_idle()) << "the month kept loading";
  }
  // The window started again on the same home and data folders, without the
  // services; `run` is the window driven from here on.
  void start_without_services(LocalAppRun& run) {
    run.dir = app.dir;
    run.without_services = true;
    run.env.emplace_back("TAVIKCAL_SHOWN_TEXT_FILE", (home() / "shown").string());
    run.start(dir / "state");
    driven = &run;
  }
  // An event edited while the services answer, and changed or deleted by its
  // owner on another device while the editor was open (`variable` names the
  // services' control, `lines` what it is given): the services refuse the save.
  // The user reads that in plain words over the editor, which keeps the edit,
  // with no offer to retry a change whose result is unknown.
  void online_edit_is_refused_in_plain_words(const char* variable, const std::string& lines, const std::string& shot) {
    const std::filesystem::path file = dir / "elsewhere";
    app.env.emplace_back(variable, file.string());
    ASSERT_NO_FATAL_FAILURE(start_signed_in());
    // The services take the other device's change before they answer the save.
    ASSERT_TRUE(edit_new_event("Boat trip", " on Sunday", [&] { return bool(std::ofstream(file) << lines); }));
    const bool told = wait_until([&] { return shows_text_starting(kChangedElsewhere); }, 60s);
    screenshot(shot);
    EXPECT_TRUE(told) << "nothing says the change could not be saved (see screenshots/" << shot << ".png)";
    EXPECT_FALSE(std::filesystem::exists(file)) << "the change elsewhere was never made";
    EXPECT_FALSE(shows_text_starting("Unconfirmed calendar change")) << "the refused change is offered for a retry";
    // Over the editor, which keeps what the user typed.
    EXPECT_TRUE(shows_text_starting("Edit Event")) << "the editor closed";
    EXPECT_TRUE(shows_text_starting("Boat trip on Sunday")) << "the editor lost the edit";
  }
  // Closes whatever dialogs are open over the month. A dialog's text is
  // drawn on its first frame while its scrim is still fading in, so the
  // dimming is read only once the window has come to rest.
  void close_dialogs() {
    app.wait_idle();
    for (int i = 0; i < 6 && page_dimmed(); ++i) {
      run_command("xdotool key Escape");
      app.wait_idle();
    }
  }
  // The titles of the events the services hold as their journal rebuilds
  // them, once the program and its services stopped.
  std::multiset<std::string> titles_kept(const std::string& start) const {
    LocalServicesOptions options;
    options.database = (dir / "state" / "tavik-local-services" / "state.sqlite").string();
    std::string error;
    const auto services = start_local_services(options, error);
    EXPECT_TRUE(services) << error;
    std::multiset<std::string> titles;
    if (!services) return titles;
    for (const auto& [id, row] : services->calendar->events()) {
      if (row.size() > 6 && row[6].starts_with(start)) titles.insert(row[6]);
    }
    return titles;
  }

  // Where the month, once settled, first differs from `before` over part
  // of a chip's width, reading line by line: a chip that came, as no chip
  // above it moved. Its fill may stand where a chip of the same colour stood
  // before, so its letters count too: a line is changed where many pixels
  // differ within a stretch of a chip's width, not only in one run. A few
  // pixels that differ alone (a caret, a mark's edge) are no chip.
  std::optional<std::pair<int, int>> first_change(const std::vector<Rgb>& before) const {
    constexpr int kStretch = 60, kChanged = 14;
    const auto now = settled_grid();
    if (now.size() != before.size() || width <= 0) return std::nullopt;
    const int rows = int(now.size()) / width;
    for (int row = 0; row < rows; ++row) {
      std::vector<int> changed;
      for (int column = 0; column < width; ++column) {
        const std::size_t i = std::size_t(row) * width + column;
        if (now[i].near(before[i], 8)) continue;
        changed.push_back(column);
        const auto first = std::lower_bound(changed.begin(), changed.end(), column - kStretch + 1);
        if (changed.end() - first >= kChanged) return std::pair{*first, kMonthGridTop + row};
      }
    }
    return std::nullopt;
  }
};

// The month's events were saved on this device as they loaded: a restart
// without the services shows the same ones at once, and the bar says the
// page is offline and when its copy was last brought up to date.
TEST_F(OfflineRestartRun, ARestartWithTheServicesDownShowsTheSavedEventsOfTheMonth) {
  ASSERT_NO_FATAL_FAILURE(start_signed_in());
  screenshot("offline-events-before");
  const std::set<std::string> online = demo_titles_shown();
  ASSERT_TRUE(app.stop());

  LocalAppRun offline;
  start_without_services(offline);
  const StopsAtEnd stop_at_end{offline};
  ASSERT_TRUE(find_window(offline)) << "no window";

  const bool same = wait_until([&] { return demo_titles_shown() == online; }, 60s);
  screenshot("offline-events");
  EXPECT_TRUE(same) << "the offline month does not show the events saved online (see screenshots/offline-events.png)";
  EXPECT_TRUE(wait_until([&] { return shows_text_starting("Offline, last updated "); }, 30s))
      << "nothing says when the shown events were last brought up to date";
  // The time reads as every other date of the language does.
  const std::set<std::string> texts = shown();
  EXPECT_TRUE(shows_dated_mark()) << [&] {
           std::string all;
           for (const std::string& text : texts) {
             if (text.find("Offline") != std::string::npos) all += "[" + text + "] ";
           }
           return "the offline mark's time is not written as English dates are: " + all;
         }();
}

// After a start without the services the contacts page, which its tabs
// name, keeps its bar free of a title: the offline mark stands there in the
// size of the action labels, not in a title's large type.
TEST_F(OfflineRestartRun, OfflineTheContactsBarShowsTheMarkInSmallType) {
  ASSERT_NO_FATAL_FAILURE(start_signed_in());
  ASSERT_TRUE(app.stop());

  LocalAppRun offline;
  start_without_services(offline);
  const StopsAtEnd stop_at_end{offline};
  ASSERT_TRUE(find_window(offline)) << "no window";
  ASSERT_TRUE(wait_until([&] { return shows_text_starting("Offline, last updated "); }, 60s)) << "no offline mark";
  // The notice of the offline start, when it opened, is closed first.
  if (wait_until([&] { return page_dimmed(); }, 10s)) run_command("xdotool key Escape");
  ASSERT_TRUE(wait_until([&] { return !page_dimmed(); }, 30s)) << "the offline notice stays";

  // Opened and closed once first, so the second opening finds its rows in place.
  ASSERT_TRUE(click_until(31, 63, [&] { return drawer_open(); }, 4)) << "no menu";
  offline.wait_idle();
  run_command("xdotool key Escape");
  offline.wait_idle();
  const bool contacts = open_drawer_entry(393, [&] { return shows("Requests") && shows("Safety"); });
  offline.wait_idle();
  screenshot("offline-contacts");
  ASSERT_TRUE(contacts) << "no contacts page (see screenshots/offline-contacts.png)";
  ASSERT_TRUE(shows_text_starting("Offline, last updated ")) << "the contacts page does not say it is offline";

  // The mark's letters in the bar, right of the menu button, are no taller
  // than the action labels' (a title's are about 24 px).
  int first = -1, last = -1;
  for (int dy = 40; dy < 92; ++dy) {
    for (int dx = 70; dx < width - 20; ++dx) {
      const Rgb p = pixel(dx, dy);
      if (std::max({p.r, p.g, p.b}) >= 140) continue;
      if (first < 0) first = dy;
      last = dy;
      break;
    }
  }
  ASSERT_GE(first, 0) << "no mark in the bar (see screenshots/offline-contacts.png)";
  EXPECT_LE(last - first + 1, 17) << "the mark stands in the bar in a title's large type "
                                     "(see screenshots/offline-contacts.png)";
}

// The services stop while the month shows: the bar says the page is offline
// and since when its events are current, the events stay, and the mark
// goes once the services answer again.
TEST_F(OfflineRestartRun, ServicesThatStopMidSessionMarkTheMonthOfflineUntilTheyAnswerAgain) {
  ASSERT_NO_FATAL_FAILURE(start_signed_in());
  const std::set<std::string> online = demo_titles_shown();
  ASSERT_FALSE(shows_text_starting("Offline")) << "offline with the services answering";

  ASSERT_TRUE(app.stop_services()) << "the services did not stop";
  const bool marked = wait_until([&] { return shows_text_starting("Offline, last updated "); }, 60s);
  screenshot("offline-mid-session");
  EXPECT_TRUE(marked) << "nothing says the month is offline (see screenshots/offline-mid-session.png)";
  EXPECT_EQ(demo_titles_shown(), online) << "the month lost its events when the services stopped";

  ASSERT_TRUE(app.restart_services()) << "the services did not start again";
  const bool cleared = wait_until([&] { return !shows_text_starting("Offline"); }, 90s);
  screenshot("offline-mid-session-back");
  EXPECT_TRUE(cleared) << "the month still says offline with the services back "
                          "(see screenshots/offline-mid-session-back.png)";
  EXPECT_EQ(demo_titles_shown(), online);
}

// An event saved while the services are stopped stays in the journal and
// reaches them when they come back, without the user doing anything, and
// once: the save's own attempt never reached them, the resend does.
TEST_F(OfflineRestartRun, AnEventSavedWhileTheServicesAreStoppedReachesThemOnceWhenTheyComeBack) {
  ASSERT_NO_FATAL_FAILURE(start_signed_in());
  const std::string title = "Saved while offline";
  // The request ids of the creates with the title that reached the services.
  const auto creates = [&] {
    std::vector<std::string> ids;
    for (const auto& request : journaled_requests()) {
      const auto envelope = FakeEnvelope::from_json(request.body);
      if (envelope && envelope->req == "HAPI_CreateEvent" && envelope->p3.size() > 14 && envelope->p3[1] == title) {
        ids.push_back(envelope->p3[14]);
      }
    }
    return ids;
  };

  ASSERT_TRUE(app.stop_services()) << "the services did not stop";
  ASSERT_TRUE(wait_until([&] { return shows_text_starting("Offline, last updated "); }, 60s))
      << "nothing says the month is offline";
  ASSERT_TRUE(save_new_event(title)) << "no Add Event opened";
  app.wait_idle();
  screenshot("offline-saved");
  ASSERT_TRUE(creates().empty());

  ASSERT_TRUE(app.restart_services()) << "the services did not start again";
  const bool sent = wait_until([&] { return !creates().empty(); }, 90s);
  EXPECT_TRUE(sent) << "the saved event never reached the services";
  EXPECT_TRUE(wait_until([&] { return !shows_text_starting("Offline"); }, 90s))
      << "the month still says offline with the services back";
  EXPECT_TRUE(wait_until([&] { return shows_text_starting(title); }, 60s)) << "the month does not show the event";
  app.wait_idle();
  screenshot("offline-saved-sent");
  EXPECT_EQ(creates().size(), 1u) << "the event was sent more than once";
}

// Services that come back refuse the first send of an event saved while
// they were stopped, as they do while they replay their journal at start
// (HTTP 503): the event stays marked as not sent yet, nobody is asked about
// it, and it is sent again by itself moments later and reaches them once.
TEST_F(OfflineRestartRun, AnEventSavedOfflineThatTheStartingServicesRefuseIsSentAgainByItselfAndReachesThemOnce) {
  const std::filesystem::path starting = dir / "starting";
  app.env.emplace_back("TAVIK_LOCAL_SERVICES_FAIL", "HAPI_CreateEvent=" + starting.string());
  ASSERT_NO_FATAL_FAILURE(start_signed_in());
  const std::string title = "Off C";  // short enough for its chip to show whole

  ASSERT_TRUE(app.stop_services()) << "the services did not stop";
  ASSERT_TRUE(wait_until([&] { return shows_text_starting("Offline, last updated "); }, 60s))
      << "nothing says the month is offline";
  ASSERT_TRUE(save_new_event(title)) << "no Add Event opened";
  ASSERT_TRUE(wait_until([&] { return !page_dimmed() && marked(title); }, 30s)) << "the event was not taken";
  app.wait_idle();
  ASSERT_TRUE(creates().empty());

  ASSERT_TRUE(bool(std::ofstream(starting))) << "could not make the services refuse";
  ASSERT_TRUE(app.restart_services()) << "the services did not start again";
  const std::filesystem::path refused = starting.string() + ".refused";
  const bool met = wait_until([&] { return std::filesystem::exists(refused); }, 90s);
  screenshot("offline-refused-at-start");
  ASSERT_TRUE(met) << "the event was never sent to the starting services";
  EXPECT_TRUE(marked(title)) << "the refused event is not shown as not sent yet (see "
                                "screenshots/offline-refused-at-start.png)";
  std::filesystem::remove(starting);  // the services have started

  const bool sent = wait_until([&] { return !creates().empty(); }, 90s);
  const bool unmarked =
      sent && wait_until([&] { return shows_text_starting(title) && !shows_text_starting("Not sent yet: "); }, 60s);
  app.wait_idle();
  screenshot("offline-refused-sent");
  EXPECT_TRUE(sent) << "the refused event was not sent again without the user (see "
                       "screenshots/offline-refused-sent.png)";
  EXPECT_TRUE(unmarked) << "the month still marks the event as not sent (see screenshots/offline-refused-sent.png)";
  EXPECT_FALSE(shows_text_starting("Unconfirmed calendar change")) << "the user was asked about the refused send";
  EXPECT_FALSE(page_dimmed()) << "a dialog is open (see screenshots/offline-refused-sent.png)";
  EXPECT_EQ(creates(), std::vector<std::string>{title}) << "not sent once";
  ASSERT_TRUE(app.stop());
  EXPECT_EQ(titles_kept(title), std::multiset<std::string>{title}) << "the services do not hold it once";
}

// An event edited while the services are stopped, and changed by its owner
// on another device before they come back: the edit, sent once they answer,
// meets a newer version of its event. The user reads that in plain words,
// and the other device's change stays, on the services and on the month.
TEST_F(OfflineRestartRun, AnEditThatMeetsAChangeMadeElsewhereMeanwhileIsRefusedInPlainWordsAndOverwritesNothing) {
  const std::filesystem::path elsewhere = dir / "retitle";
  app.env.emplace_back("TAVIK_LOCAL_SERVICES_RETITLE", elsewhere.string());
  ASSERT_NO_FATAL_FAILURE(start_signed_in());

  ASSERT_TRUE(edit_new_event_offline("Boat trip", " on Sunday"));
  screenshot("conflict-saved-offline");

  // Meanwhile the owner renames it on another device; the services take
  // that change before they answer anything else.
  std::ofstream(elsewhere) << "Boat trip\nBoat trip moved\n";
  EXPECT_TRUE(conflict_told_after_restart("conflict-told"));
  EXPECT_FALSE(std::filesystem::exists(elsewhere)) << "the change elsewhere was never made";

  // Whatever is open closes; the month shows the event as the other device left it.
  close_dialogs();
  const bool kept =
      wait_until([&] { return shows_text_starting("Boat trip moved") && !shows_text_starting("on Sunday"); }, 90s);
  screenshot("conflict-month");
  EXPECT_TRUE(kept) << "the month does not show the change made elsewhere (see screenshots/conflict-month.png)";
  EXPECT_FALSE(page_dimmed()) << "a dialog stayed open";

  // And so do the services, as their journal rebuilds them.
  ASSERT_TRUE(app.stop());
  EXPECT_EQ(titles_kept("Boat trip"), std::multiset<std::string>{"Boat trip moved"})
      << "the edit overwrote the change made elsewhere";
}

TEST_F(OfflineRestartRun, AnOnlineEditOfAnEventChangedElsewhereIsRefusedInPlainWords) {
  online_edit_is_refused_in_plain_words("TAVIK_LOCAL_SERVICES_RETITLE", "Boat trip\nBoat trip moved\n", "online-changed-told");
}

TEST_F(OfflineRestartRun, AnOnlineEditOfAnEventDeletedElsewhereIsRefusedInPlainWords) {
  online_edit_is_refused_in_plain_words("TAVIK_LOCAL_SERVICES_DELETE", "Boat trip\n", "online-deleted-told");
}

// An event edited while the services are stopped, and deleted by its owner
// on another device before they come back: the edit, sent once they answer,
// finds no event. The user reads that in plain words; the edit is sent once
// and then dropped, the event is not made again, and the next change goes.
TEST_F(OfflineRestartRun, AnEditOfAnEventDeletedElsewhereMeanwhileIsRefusedInPlainWordsAndMakesItNoMore) {
  const std::filesystem::path elsewhere = dir / "delete";
  app.env.emplace_back("TAVIK_LOCAL_SERVICES_DELETE", elsewhere.string());
  ASSERT_NO_FATAL_FAILURE(start_signed_in());
  ASSERT_TRUE(edit_new_event_offline("Boat trip", " on Sunday"));
  screenshot("deleted-saved-offline");
  // The edits of the event that reached the services, refused or not.
  const auto edits = [&] {
    std::size_t sent = 0;
    for (const auto& request : journaled_requests()) {
      const auto envelope = FakeEnvelope::from_json(request.body);
      sent += envelope && envelope->req == "HAPI_PatchEvent" && envelope->p3.size() > 2 &&
              envelope->p3[2] == "Boat trip on Sunday";
    }
    return sent;
  };

  // Meanwhile the owner deletes it on another device; the services take
  // that before they answer anything else.
  std::ofstream(elsewhere) << "Boat trip\n";
  EXPECT_TRUE(conflict_told_after_restart("deleted-told"));
  EXPECT_FALSE(std::filesystem::exists(elsewhere)) << "the event was never deleted elsewhere";

  // Whatever is open closes; the month no longer shows the event, nor the edit as waiting.
  close_dialogs();
  const bool gone = wait_until([&] { return !shows_text_starting("Boat trip"); }, 90s);
  screenshot("deleted-month");
  EXPECT_TRUE(gone) << "the month still shows the deleted event (see screenshots/deleted-month.png)";
  EXPECT_FALSE(page_dimmed()) << "a dialog stayed open";

  // The edit is not kept waiting: the next event saved reaches the services.
  ASSERT_TRUE(save_new_event("After the conflict")) << "no Add Event opened";
  const bool next = wait_until(
      [&] {
        const auto sent = creates();
        return std::find(sent.begin(), sent.end(), "After the conflict") != sent.end();
      },
      90s);
  app.wait_idle();
  screenshot("deleted-next-change");
  EXPECT_TRUE(next) << "a change saved after the conflict never reached the services "
                       "(see screenshots/deleted-next-change.png)";
  EXPECT_EQ(edits(), 1u) << "the edit of the deleted event was not sent once";
  std::vector<std::string> made;
  for (const std::string& title : creates()) {
    if (title.starts_with("Boat trip")) made.push_back(title);
  }
  EXPECT_EQ(made, std::vector<std::string>{"Boat trip"}) << "the deleted event was made again";

  ASSERT_TRUE(app.stop());
  EXPECT_TRUE(titles_kept("Boat trip").empty()) << "the services hold the deleted event again";
}

// An event deleted while the services are stopped goes from the month at
// once and stays gone after a restart without them; once the services answer
// the deletion reaches them once, and the event is gone there too.
TEST_F(OfflineRestartRun, AnEventDeletedWhileTheServicesAreStoppedGoesAtOnceAndReachesThemOnce) {
  ASSERT_NO_FATAL_FAILURE(start_signed_in());
  ASSERT_TRUE(delete_new_event_offline("Boat trip"));
  ASSERT_TRUE(app.stop());

  {
    LocalAppRun offline;
    offline.dir = app.dir;
    offline.without_services = true;
    offline.env.emplace_back("TAVIKCAL_SHOWN_TEXT_FILE", (home() / "shown").string());
    std::filesystem::remove(home() / "shown");
    offline.start(dir / "state");
    driven = &offline;
    const StopsAtEnd stop_at_end{offline};
    ASSERT_TRUE(find_window(offline)) << "no window";
    ASSERT_TRUE(wait_until([&] { return demo_titles_shown().size() >= 3; }, 60s)) << "the saved copy shows no events";
    offline.wait_idle();
    screenshot("offline-deleted-restart");
    EXPECT_FALSE(shows_text_starting("Boat trip"))
        << "the deleted event came back after a restart (see screenshots/offline-deleted-restart.png)";
  }
  EXPECT_TRUE(deletes().empty());

  LocalAppRun back;
  back.dir = app.dir;
  back.env.emplace_back("TAVIKCAL_SHOWN_TEXT_FILE", (home() / "shown").string());
  std::filesystem::remove(home() / "shown");
  back.start(dir / "state");
  driven = &back;
  const StopsAtEnd stop_at_end{back};
  ASSERT_TRUE(find_window(back)) << "no window";
  EXPECT_TRUE(wait_until([&] { return !deletes().empty(); }, 120s)) << "the deletion never reached the services";
  ASSERT_TRUE(wait_until([&] { return demo_titles_shown().size() >= 3; }, 60s)) << "the month shows no events";
  back.wait_idle();
  screenshot("offline-deleted-sent");
  EXPECT_FALSE(shows_text_starting("Boat trip")) << "see screenshots/offline-deleted-sent.png";
  EXPECT_FALSE(shows_text_starting(kChangedElsewhere)) << "see screenshots/offline-deleted-sent.png";
  EXPECT_EQ(deletes().size(), 1u) << "the deletion was not sent exactly once";
}

// An event deleted while the services are stopped, and renamed by its owner
// on another device before they come back: the deletion meets a newer
// version of its event and is not sent. The user reads that in plain words,
// and the event comes back as the other device left it.
TEST_F(OfflineRestartRun, ADeletionThatMeetsAChangeMadeElsewhereMeanwhileIsRefusedInPlainWordsAndTheEventStays) {
  const std::filesystem::path elsewhere = dir / "retitle";
  app.env.emplace_back("TAVIK_LOCAL_SERVICES_RETITLE", elsewhere.string());
  ASSERT_NO_FATAL_FAILURE(start_signed_in());
  ASSERT_TRUE(delete_new_event_offline("Boat trip"));

  std::ofstream(elsewhere) << "Boat trip\nBoat moved\n";
  EXPECT_TRUE(conflict_told_after_restart("delete-conflict-told"));
  EXPECT_FALSE(std::filesystem::exists(elsewhere)) << "the change elsewhere was never made";
  close_dialogs();
  const bool back = wait_until([&] { return shows_text_starting("Boat moved"); }, 90s);
  app.wait_idle();
  screenshot("delete-conflict-month");
  EXPECT_TRUE(back) << "the month does not show the event as changed elsewhere (see "
                       "screenshots/delete-conflict-month.png)";
  EXPECT_FALSE(page_dimmed()) << "a dialog stayed open";
  EXPECT_TRUE(deletes().empty()) << "the deletion was sent over the change made elsewhere";
  ASSERT_TRUE(app.stop());
  EXPECT_EQ(titles_kept("Boat"), std::multiset<std::string>{"Boat moved"});
}

// A new event still waiting to be sent can be changed: one deleted before
// the services answer never reaches them, and one edited reaches them as a
// single create with the edited title.
TEST_F(OfflineRestartRun, AWaitingNewEventCanBeEditedOrDeletedAndOnlyItsFinalFormIsSent) {
  ASSERT_NO_FATAL_FAILURE(start_signed_in());
  ASSERT_TRUE(app.stop_services()) << "the services did not stop";
  ASSERT_TRUE(wait_until([&] { return shows_text_starting("Offline, last updated "); }, 60s))
      << "nothing says the month is offline";

  // Saved first, so that it would reach the services first were it still queued.
  const auto before = settled_grid();
  ASSERT_TRUE(add_event("Gone")) << "the event was not taken";
  ASSERT_TRUE(wait_until([&] { return marked("Gone"); }, 30s)) << page_state();
  auto chip = first_change(before);
  ASSERT_TRUE(chip) << "the new event drew no chip";
  const auto closed = delete_event_at(*chip, "Gone");
  screenshot("offline-waiting-deleted");
  ASSERT_TRUE(closed) << "see screenshots/offline-waiting-deleted.png";
  EXPECT_TRUE(wait_until([&] { return !shows_text_starting("Gone") && !shows_text_starting("Not sent yet"); }, 30s))
      << "the deleted waiting event is still on the month (see screenshots/offline-waiting-deleted.png)";
  app.wait_idle();

  const auto before_kept = settled_grid();
  ASSERT_TRUE(add_event("Kept")) << "the event was not taken";
  ASSERT_TRUE(wait_until([&] { return marked("Kept"); }, 30s)) << page_state();
  chip = first_change(before_kept);
  ASSERT_TRUE(chip) << "the new event drew no chip";
  const auto saved = retitle_event_at(*chip, "Kept", " 2");
  screenshot("offline-waiting-edited");
  ASSERT_TRUE(saved) << "see screenshots/offline-waiting-edited.png";
  EXPECT_TRUE(wait_until([&] { return marked("Kept 2"); }, 30s))
      << "the month does not show the edit as not sent yet (see screenshots/offline-waiting-edited.png)";
  app.wait_idle();
  ASSERT_TRUE(creates().empty());

  ASSERT_TRUE(app.restart_services()) << "the services did not start again";
  EXPECT_TRUE(wait_until([&] { return !creates().empty(); }, 90s)) << "the edited event never reached the services";
  const bool unmarked =
      wait_until([&] { return shows_text_starting("Kept 2") && !shows_text_starting("Not sent yet: "); }, 90s);
  app.wait_idle();
  screenshot("offline-waiting-sent");
  EXPECT_TRUE(unmarked) << "the month still marks events as not sent (see screenshots/offline-waiting-sent.png)";
  EXPECT_FALSE(shows_text_starting("Gone")) << "see screenshots/offline-waiting-sent.png";
  EXPECT_EQ(creates(), std::vector<std::string>{"Kept 2"}) << "not one create with the final contents";
}

// Two events saved one after the other while the services are stopped are
// taken at once: each editor closes, and the month shows both marked as not
// sent yet. Once the services are back each reaches them once, in the order
// they were saved, and the marks go.
TEST_F(OfflineRestartRun, EventsSavedWhileTheServicesAreStoppedShowAsNotSentAndReachThemOnceInOrder) {
  ASSERT_NO_FATAL_FAILURE(start_signed_in());
  const std::vector<std::string> titles = {"Off A", "Off B"};

  ASSERT_TRUE(app.stop_services()) << "the services did not stop";
  ASSERT_TRUE(wait_until([&] { return shows_text_starting("Offline, last updated "); }, 60s))
      << "nothing says the month is offline";
  for (const std::string& title : titles) {
    ASSERT_TRUE(save_new_event(title)) << "no Add Event opened";
    const bool taken = wait_until([&] { return !page_dimmed(); }, 30s);
    screenshot("offline-taken");
    ASSERT_TRUE(taken) << "the editor stayed open (see screenshots/offline-taken.png)";
    EXPECT_TRUE(wait_until([&] { return marked(title); }, 30s))
        << "the month does not show " << title << " as not sent yet (see screenshots/offline-taken.png)";
    app.wait_idle();
  }
  screenshot("offline-two-waiting");
  for (const std::string& title : titles) EXPECT_TRUE(marked(title)) << title;
  ASSERT_TRUE(creates().empty());

  ASSERT_TRUE(app.restart_services()) << "the services did not start again";
  const bool sent = wait_until([&] { return creates().size() >= 2; }, 90s);
  EXPECT_TRUE(sent) << "the saved events never reached the services";
  const bool unmarked = wait_until([&] { return !shows_text_starting("Not sent yet: "); }, 90s);
  app.wait_idle();
  screenshot("offline-two-sent");
  EXPECT_TRUE(unmarked) << "the month still marks events as not sent (see screenshots/offline-two-sent.png)";
  for (const std::string& title : titles) EXPECT_TRUE(shows_text_starting(title)) << "the month lost " << title;
  EXPECT_EQ(creates(), titles) << "not each once, in the order saved";
}

// An event saved offline outlives the program: started again without the
// services, the month shows it as not sent yet at once, and Add Event takes
// another the same way. Started with the services at last, the program sends
// both once, in the order they were saved.
TEST_F(OfflineRestartRun, EventsSavedOfflineAndAfterAStartWithoutTheServicesReachThemOnceInOrderAfterTheNextStart) {
  ASSERT_NO_FATAL_FAILURE(start_signed_in());

  ASSERT_TRUE(app.stop_services()) << "the services did not stop";
  ASSERT_TRUE(wait_until([&] { return shows_text_starting("Offline, last updated "); }, 60s))
      << "nothing says the month is offline";
  ASSERT_TRUE(save_new_event("Off A")) << "no Add Event opened";
  ASSERT_TRUE(wait_until([&] { return !page_dimmed() && marked("Off A"); }, 30s)) << "the first event was not taken";
  app.wait_idle();
  ASSERT_TRUE(app.stop());

  {
    LocalAppRun offline;
    offline.dir = app.dir;
    offline.without_services = true;
    offline.env.emplace_back("TAVIKCAL_SHOWN_TEXT_FILE", (home() / "shown").string());
    std::filesystem::remove(home() / "shown");  // what the last run showed
    offline.start(dir / "state");
    driven = &offline;
    const StopsAtEnd stop_at_end{offline};
    ASSERT_TRUE(find_window(offline)) << "no window";
    const bool waiting = wait_until([&] { return marked("Off A"); }, 60s);
    screenshot("offline-start-waiting");
    EXPECT_TRUE(waiting) << "the event saved before the start is not shown as not sent (see "
                            "screenshots/offline-start-waiting.png)";
    // The offline notice opens over the month; closed, it leaves the month.
    ASSERT_TRUE(wait_until([&] { return page_dimmed(); }, 30s)) << "no offline notice";
    run_command("xdotool key Escape");
    ASSERT_TRUE(wait_until([&] { return !page_dimmed(); }, 30s)) << "Escape left the notice";
    ASSERT_TRUE(wait_until([&] { return demo_titles_shown().size() >= 3; }, 60s)) << "the saved copy shows no events";
    offline.wait_idle();
    ASSERT_TRUE(save_new_event("Off B")) << "no Add Event opened";
    const bool taken = wait_until([&] { return !page_dimmed() && marked("Off B"); }, 30s);
    screenshot("offline-start-added");
    ASSERT_TRUE(taken) << "Add Event after a start without the services did not take the event (see "
                          "screenshots/offline-start-added.png)";
    offline.wait_idle();
  }
  EXPECT_TRUE(creates().empty());

  LocalAppRun back;
  back.dir = app.dir;
  back.env.emplace_back("TAVIKCAL_SHOWN_TEXT_FILE", (home() / "shown").string());
  std::filesystem::remove(home() / "shown");
  back.start(dir / "state");
  driven = &back;
  const StopsAtEnd stop_at_end{back};
  ASSERT_TRUE(find_window(back)) << "no window";
  const bool sent = wait_until([&] { return creates().size() >= 2; }, 120s);
  EXPECT_TRUE(sent) << "the saved events never reached the services";
  const bool unmarked = wait_until(
      [&] { return shows_text_starting("Off A") && shows_text_starting("Off B") && !shows_text_starting("Not sent yet: "); },
      90s);
  back.wait_idle();
  screenshot("offline-start-sent");
  EXPECT_TRUE(unmarked) << "the month still marks events as not sent (see screenshots/offline-start-sent.png)";
  EXPECT_EQ(creates(), (std::vector<std::string>{"Off A", "Off B"})) << "not each once, in the order saved";
}

TEST_F(OfflineRestartRun, ARestartWithTheServicesDownShowsTheHabitsAndTheMonthWithAnOfflineNotice) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(open_wellbeing_page()) << "not on the wellbeing page";
  ASSERT_TRUE(app.wait_idle()) << "the habits kept loading";
  screenshot("offline-before");
  const std::vector<Rgb> online = habit_row();
  ASSERT_TRUE(app.stop());

  // The same home and data folders, no services.
  LocalAppRun offline;
  start_without_services(offline);
  const StopsAtEnd stop_at_end{offline};
  ASSERT_TRUE(find_window(offline)) << "no window";

  // The notice opens over the wellbeing page, not a sign-in page.
  const bool told = wait_until([&] { return dimmed(); }, 60s);
  screenshot("offline-notice");
  ASSERT_TRUE(told) << "no offline notice (see screenshots/offline-notice.png)";
  run_command("xdotool key Escape");
  ASSERT_TRUE(wait_until([&] { return !dimmed(); }, 30s)) << "Escape left the notice";
  ASSERT_TRUE(offline.wait_idle());
  // Closed, the notice leaves a mark in the bar for as long as it lasts.
  const auto marked = [&] {
    for (const std::string& text : shown()) {
      if (text.find("Offline") != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(wait_until(marked, 10s)) << "nothing says offline once the notice is closed";
  screenshot("offline-habits");
  // The bar names the page, and the mark says since when the habits are
  // those the services last gave.
  EXPECT_TRUE(wait_until([&] { return shows("Wellbeing"); }, 10s))
      << "the bar does not name the page (see screenshots/offline-habits.png)";
  EXPECT_TRUE(wait_until([&] { return shows_dated_mark(); }, 10s))
      << "the mark does not say when the habits were last brought up to date (see screenshots/offline-habits.png)";
  const std::vector<Rgb> cached = habit_row();
  int differing = 0;
  for (std::size_t i = 0; i < online.size(); ++i) differing += !online[i].near(cached[i], 8);
  EXPECT_LE(differing, 2) << "the habits differ from the ones shown online (see screenshots/offline-habits.png)";

  // The drawer offers the calendar; its month page opens. The band is told
  // from the drawer's lighter ground by a close match.
  const auto on_month = [&] { return pixel(20, 103).near(kMonthWeekdayBand, 8); };
  ASSERT_FALSE(on_month());
  click(31, 63);
  offline.wait_idle();
  const bool month = click_until(130, 282, on_month);
  screenshot("offline-month");
  EXPECT_TRUE(month) << "no month page (see screenshots/offline-month.png)";
  EXPECT_TRUE(wait_until(marked, 10s)) << "the month page does not say it is offline";
  // The month names itself, and marks today, as it does online.
  const auto titled = [&] {
    const std::string title = opening_month_title();
    for (const std::string& text : shown()) {
      if (text.find(title) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(titled()) << "the offline month does not name its month (see screenshots/offline-month.png)";
  bool today_marked = false;
  for (int row = 0; row < kMonthRows && !today_marked; ++row) {
    for (int c = 0; c < kMonthColumns && !today_marked; ++c) {
      const Rgb p = pixel(c * width / kMonthColumns + 10,
                          kMonthGridTop + row * (kMonthGridBottom - kMonthGridTop) / kMonthRows + 40);
      today_marked = p.r - p.b > 15;
    }
  }
  EXPECT_TRUE(today_marked) << "the offline month marks no day as today (see screenshots/offline-month.png)";
}

}  // namespace
}  // namespace tavik::testing
