/*
 * Drives the reminder presenter frame by frame with a real overlay runtime and a sound player on
 * the dummy audio driver, then checks the text of the message on its own. A presenter test puts
 * entries in the queue, calls step as the host would, and builds overlay frames, which is when a
 * dismissal reaches the queue. The text tests compare with what ICU writes for the same day and
 * time.
 */
#include "pages/reminder_due/reminder_due.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "calendar_localization/tests/icu_reference.h"
#include "languages/shown_dates.h"
#include "local_settings/local_settings.h"
#include "platform/sound_player.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_frame.h"

namespace qim_app_shared::pages::reminder_due {
namespace {

namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace db = qim_app_shared::core::calendar_store;
const auto kEnglish = local_settings::Language::en;
using qim::calendar_localization::testing::icu_text;

struct Reminders : ::testing::Test {
  void SetUp() override {
    // The process id keeps test processes that run at once apart. The folder must be in the
    // environment before the first step, because step loads the local settings.
    dir = std::filesystem::temp_directory_path() / ("reminders-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ::setenv("APPDATA", dir.c_str(), 1);
    ::setenv("LOCALAPPDATA", dir.c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Queues an entry for account "u1" with no occurrence and a start of 0, so its dialog has no
  // start line.
  void due(std::string key, std::string event_id) {
    std::lock_guard lock(state->mutex);
    state->queue.push_back({"u1", std::move(key), std::move(event_id), "", "Standup", 0});
  }
  // Not a mere query: it builds a frame first, which also delivers any dismissal still waiting.
  std::size_t open_dialogs() {
    rt::overlay_build_frame(overlays, *controller);
    return overlays.runtime->entries.size();
  }

  std::filesystem::path dir;
  std::shared_ptr<ReminderDueState> state = std::make_shared<ReminderDueState>();
  db::CalendarHandle store = db::CalendarHandle::create();
  qim::platform::SoundPlayer player;
  std::unique_ptr<vc::VantrelController> controller = vc::controller_new({800, 600, 1});
  rt::OverlayHandle overlays = rt::overlay_runtime_new();
  // Declared last because it is built from the members above, and it keeps a plain pointer to the
  // player.
  ReminderPresenter presenter{{state, store, std::make_shared<ui_common::ShellStateCell>(), &player}};
};

TEST_F(Reminders, TwoDuesOfOneReminderShowOneDialogAndGoTogether) {
  reminder_state_reset_for_owner(*state, "u1");
  due("k1", "e1");
  due("k1", "e1");
  // Three frames with two equal entries must leave a single dialog and, as checked at the end, a
  // single chime.
  for (int frame = 0; frame < 3; ++frame) {
    presenter.step(overlays, "u1");
    EXPECT_EQ(open_dialogs(), 1u);
  }
  rt::overlay_dismiss_top(overlays);
  rt::overlay_build_frame(overlays, *controller);
  std::lock_guard lock(state->mutex);
  EXPECT_TRUE(state->queue.empty());
  player.wait();
  EXPECT_EQ(player.played(), 1);
}

// A button that closes the dialog ("Open Event") ends it at once, while its
// dismissal is told only when the overlays build their next frame: a frame
// in between must not show the same reminder again.
TEST_F(Reminders, ADialogClosedBeforeItsDismissalIsToldDoesNotShowAgain) {
  reminder_state_reset_for_owner(*state, "u1");
  due("k1", "e1");
  ASSERT_TRUE(presenter.step(overlays, "u1"));
  EXPECT_EQ(open_dialogs(), 1u);
  rt::overlay_dismiss_top(overlays);
  // Runs before any overlay frame has told the dismissal, so step itself must notice the closed
  // dialog and drop its entry.
  EXPECT_FALSE(presenter.step(overlays, "u1"));
  EXPECT_EQ(open_dialogs(), 0u);
  player.wait();
  EXPECT_EQ(player.played(), 1);
  {
    std::lock_guard lock(state->mutex);
    EXPECT_TRUE(state->queue.empty());
  }
  // The next reminder still shows.
  due("k2", "e1");
  // The event is the same as before but the key differs, so this counts as a new reminder.
  EXPECT_TRUE(presenter.step(overlays, "u1"));
  EXPECT_EQ(open_dialogs(), 1u);
}

TEST_F(Reminders, AnotherAccountsRemindersAreDropped) {
  reminder_state_reset_for_owner(*state, "u1");
  due("k1", "e1");
  // Stepping for another account takes the queue over and empties it before anything is shown.
  presenter.step(overlays, "u2");
  EXPECT_EQ(open_dialogs(), 0u);
  std::lock_guard lock(state->mutex);
  EXPECT_TRUE(state->queue.empty());
}

TEST(ReminderMessage, TitleAndStartFollowTheFirstSentence) {
  using namespace std::chrono;
  auto store = db::CalendarHandle::create();
  store.set_time_zone("Europe/Paris");
  const std::string start = icu_text("en_GB", languages::kDateTimeSkeleton, 2026y / January / 5, 10h);
  // 1'767'603'600'000 ms is 09:00 UTC on 5 January 2026, which is 10:00 in Paris in winter.
  EXPECT_EQ(reminder_message("Standup", 1'767'603'600'000, store, kEnglish),
            "An event reminder is due.\n\nStandup\nEvent starts: " + start);
  // A title of spaces and a start of 0 each drop their line, leaving the first sentence alone.
  EXPECT_EQ(reminder_message("  ", 0, store, kEnglish), "An event reminder is due.");
}

// The start is written as ICU writes a day and time in the language, in the
// calendars' zone, on the one 24-hour clock and in Latin digits.
TEST(ReminderMessage, TheStartIsTheLanguagesOwnDateAndTime) {
  using namespace std::chrono;
  using languages::Language;
  struct Case {
    Language language;
    const char* plain;
  } cases[] = {{Language::de, "de"}, {Language::pl, "pl"}, {Language::hi, "hi"},
               {Language::bn, "bn"}, {Language::fi, "fi"}, {Language::pt, "pt"}};
  auto store = db::CalendarHandle::create();
  store.set_time_zone("Asia/Tokyo");
  // 2027-03-28 23:20 in Tokyo.
  const std::int64_t start_ms = duration_cast<milliseconds>((sys_days{2027y / March / 28} + 14h + 20min).time_since_epoch()).count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    const std::string line = reminder_start_line(start_ms, store, c.language);
    const std::string want = icu_text(c.plain, languages::kDateTimeSkeleton, 2027y / March / 28, 23h + 20min);
    // The date is searched for within the line, because the sentence around it is translated too
    // and differs by language.
    EXPECT_NE(line.find(want), std::string::npos) << line << " lacks " << want;
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::reminder_due
