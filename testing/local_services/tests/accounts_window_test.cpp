// Accounts in real windows of `./scripts/run --local`: a new account signed
// up with the code the local services mail, two accounts side by side in two
// windows, and two windows that share one stored sign-in. Driven from
// outside with xdotool, seen through the display and the texts each frame shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/local_services/tests/two_window_run.h"
#include "vantrel_app/native/file_secure_storage.h"

namespace tavik::testing {
namespace {

namespace fs = std::filesystem;

class AccountsWindowRun : public TwoWindowRun {
 protected:
  /// The settings page's account tab's "Manage Devices" button, below the
  /// three lines of the account's details.
  static constexpr int kManageDevicesRow = 269;
  /// The Devices page's refresh button, at the right of its title.
  static constexpr int kDevicesRefreshX = 803, kDevicesRefreshY = 121;
  /// The drawer's Sign Out entry and its confirmation's Sign Out button (after Cancel, right of it).
  static constexpr int kSignOutEntryY = 673, kConfirmX = 564, kConfirmY = 527;
  /// The public details dialog's two fields and its Save & Continue.
  static constexpr int kDialogFieldX = 414, kDisplayNameY = 480, kUserNameY = 526;
  static constexpr int kSaveContinueX = 554, kSaveContinueY = 572;
  /// Clicks the middle of a form's box and types `text` into it.
  void type_into(const std::pair<int, int>& box, const std::string& text) {
    click(width / 2, (box.first + box.second) / 2);
    run_command("xdotool type --delay 20 '" + text + "'");
  }
  void press(const std::pair<int, int>& box) { click(width / 2, (box.first + box.second) / 2); }
  /// From the sign-in form to the create-account page; its four boxes.
  std::vector<std::pair<int, int>> open_create_account() {
    auto boxes = form_boxes(5, 60s);
    if (boxes.size() < 5) {
      ADD_FAILURE() << "no sign-in form";
      return {};
    }
    press(boxes[4]);  // Create Account
    if (!wait_until([&] { return shows("Create your account"); }, 30s)) {
      ADD_FAILURE() << "no create-account page";
      return {};
    }
    driven->wait_idle_but_caret();
    return form_boxes(4, 30s);
  }
  /// Whether the month page shows: its weekday band under the app bar.
  bool month_shown() const { return pixel(20, 103).near(kMonthWeekdayBand, 24); }
  /// The last line of the services' mailbox addressed to `email`.
  std::string mailed_to(const std::string& email) const {
    std::ifstream in(dir / "state" / "tavik-local-services" / "mailbox");
    std::string found;
    for (std::string line; std::getline(in, line);) {
      if (line.find(" to " + email + ": ") != std::string::npos) found = line;
    }
    return found;
  }
  /// The stored session of the data folder `data`, as the program keeps it
  /// (sealed with the key in the services' state folder, which the first
  /// window's state folder is).
  /// Starts the second window on the first's folders (TAVIK_LOCAL_WINDOW=1),
  /// sharing its stored sign-in, and waits for its month.
  void open_second_window_on_the_first_sign_in() {
    use(robin);
    second.dir = dir / "home-second";
    second.env.emplace_back("XDG_DATA_HOME", (home() / "data").string());
    second.env.emplace_back("TAVIK_LOCAL_WINDOW", "1");
    second.start(dir / "state");
    ASSERT_TRUE(find_window(second)) << "no second window";
    ASSERT_TRUE(wait_until([&] { return month_shown(); }, 90s)) << "the second window did not take up the sign-in";
    driven->wait_idle();
  }
  std::string stored_session(const fs::path& data) {
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    qim::vantrel_app::native::FileSecureStorage storage;
    auto bytes = storage.read("tavikcal.session");
    return bytes && *bytes ? **bytes : std::string();
  }
};

TEST_F(AccountsWindowRun, ANewAccountSignsUpWithTheMailedCodeAndReachesItsMonth) {
  record_shown_texts();
  start();
  ASSERT_TRUE(printed.count("mailbox")) << "the command names the mailbox";
  ASSERT_TRUE(find_window(app)) << "no window";
  auto boxes = open_create_account();
  ASSERT_GE(boxes.size(), 4u);
  const std::string email = "new.person@example.org", password = "a-new-password-1";
  type_into(boxes[0], email);
  type_into(boxes[1], password);
  type_into(boxes[2], password);
  press(boxes[3]);

  ASSERT_TRUE(wait_until([&] { return shows("Complete Your Account"); }, 60s)) << "no account details page";
  driven->wait_idle_but_caret();
  boxes = form_boxes(3, 30s);
  ASSERT_GE(boxes.size(), 3u);
  type_into(boxes[0], "New");
  type_into(boxes[1], "Person");
  press(boxes[2]);

  ASSERT_TRUE(wait_until([&] { return shows("Verify Account"); }, 60s)) << "no verify page";
  std::string mail;
  ASSERT_TRUE(wait_until([&] { return !(mail = mailed_to(email)).empty(); }, 30s)) << "no code was mailed";
  const std::string code = mail.substr(mail.rfind(' ') + 1);
  ASSERT_EQ(code.size(), 6u) << mail;
  driven->wait_idle_but_caret();
  boxes = form_boxes(2, 30s);
  ASSERT_GE(boxes.size(), 2u);
  type_into(boxes[0], code);
  press(boxes[1]);

  // The public details, in a dialog: a display name and a user name, then the month.
  ASSERT_TRUE(wait_until([&] { return shows("Choose a Display Name"); }, 60s)) << "no public details dialog";
  driven->wait_idle_but_caret();
  click(kDialogFieldX, kDisplayNameY);
  run_command("xdotool type --delay 20 'New Person'");
  click(kDialogFieldX, kUserNameY);
  run_command("xdotool type --delay 20 'newperson'");
  click(kSaveContinueX, kSaveContinueY);
  // The month, which the feature survey meets the new account on.
  EXPECT_TRUE(wait_until([&] { return month_shown() || survey_shown(); }, 90s) && close_feature_survey() &&
              wait_until([&] { return month_shown(); }, 30s))
      << "the new account did not reach its month";

  // Its first month points at the calendar list with the whole callout. The
  // sentence is wider than a callout may be (320 px), so its words break
  // onto a second line inside the callout's border instead of running out.
  ASSERT_TRUE(wait_until([&] { return shows("You have no calendars. Please create a calendar."); }, 30s))
      << "no callout on the new account's first month";
  driven->wait_idle();
  screenshot("new-account-callout");
  const auto border = [&](int dx, int dy) {
    const Rgb p = pixel(dx, dy);
    return p.r > 200 && p.g < 140 && p.b > 120;  // the attention colour
  };
  int left_x = width, right_x = -1, top_y = height, bottom_y = -1;
  for (int dy = 100; dy < height / 2; ++dy) {
    for (int dx = width / 3; dx < width; ++dx) {
      if (!border(dx, dy)) continue;
      left_x = std::min(left_x, dx), right_x = std::max(right_x, dx);
      top_y = std::min(top_y, dy), bottom_y = std::max(bottom_y, dy);
    }
  }
  ASSERT_GT(right_x, left_x + 40) << "no callout border (see screenshots/new-account-callout.png)";
  EXPECT_LT(right_x, width - 4) << "the callout reaches the window's edge";
  int lines = 0;
  bool in_line = false;
  for (int dy = top_y + 12; dy < bottom_y - 2; ++dy) {
    bool ink = false;
    for (int dx = left_x + 4; dx < right_x - 4 && !ink; ++dx) {
      const Rgb p = pixel(dx, dy);
      ink = std::max({p.r, p.g, p.b}) < 140;
    }
    lines += ink && !in_line;
    in_line = ink;
  }
  EXPECT_GE(lines, 2) << "the callout shows one line of its sentence (see screenshots/new-account-callout.png)";
}

// The same sign-up from the keyboard: after a click into each form's first
// field, Tab goes on to the next field (from the password, past its eye)
// and Enter in the last does what the form's button does; the code step
// takes keys alone.
TEST_F(AccountsWindowRun, ASignUpTakesEnterInEachFormAndTabToTheUserName) {
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  auto boxes = open_create_account();
  ASSERT_GE(boxes.size(), 4u);
  const auto key = [&](const char* name) { run_command(std::string("xdotool key --delay 60 ") + name); };
  const auto type = [&](const std::string& text) { run_command("xdotool type --delay 20 '" + text + "'"); };
  const std::string email = "keys.person@example.org", password = "a-new-password-1";
  type_into(boxes[0], email);
  key("Tab");
  type(password);
  key("Tab");
  key("Tab");
  type(password);
  key("Return");
  ASSERT_TRUE(wait_until([&] { return shows("Complete Your Account"); }, 60s))
      << "Enter in the confirmation did not create the account";

  driven->wait_idle_but_caret();
  boxes = form_boxes(3, 30s);
  ASSERT_GE(boxes.size(), 3u);
  type_into(boxes[0], "Keys");
  key("Tab");
  type("Person");
  key("Return");
  ASSERT_TRUE(wait_until([&] { return shows("Verify Account"); }, 60s)) << "Enter in the last name did not save the names";

  std::string mail;
  ASSERT_TRUE(wait_until([&] { return !(mail = mailed_to(email)).empty(); }, 30s)) << "no code was mailed";
  const std::string code = mail.substr(mail.rfind(' ') + 1);
  ASSERT_EQ(code.size(), 6u) << mail;
  driven->wait_idle_but_caret();
  // Tab goes in reading order from the top bar's controls to the code
  // field; a button takes no typed digits.
  bool typed = false;
  for (int stop = 0; stop < 4 && !typed; ++stop) {
    key("Tab");
    type(code);
    typed = wait_until([&] { return shows(code); }, 5s);
  }
  ASSERT_TRUE(typed) << "Tab did not reach the code field";
  key("Return");
  ASSERT_TRUE(wait_until([&] { return shows("Choose a Display Name"); }, 60s))
      << "Enter in the code field did not verify the account";

  driven->wait_idle_but_caret();
  click(kDialogFieldX, kDisplayNameY);
  type("Keys Person");
  key("Tab");
  type("keysperson");
  ASSERT_TRUE(wait_until([&] { return shows("keysperson") && shows("Keys Person"); }, 30s))
      << "Tab did not reach the user name field";
  key("Return");
  EXPECT_TRUE(wait_until([&] { return month_shown() || survey_shown(); }, 90s))
      << "Enter in the user name did not save the public details";
}

TEST_F(AccountsWindowRun, ASecondWindowSignsInAsTheSecondAccountWhileTheFirstStaysSignedIn) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  // A second command in the same shell: the same data folder as the first.
  use(robin);
  second.dir = dir / "home-second";
  second.env.emplace_back("XDG_DATA_HOME", (home() / "data").string());
  second.start(dir / "state");
  ASSERT_TRUE(find_window(second)) << "no second window";
  ASSERT_TRUE(sign_in(printed["second demo e-mail"], printed["second demo password"]))
      << "the second window opened on the first account's stored sign-in";
  use(dana);
  EXPECT_TRUE(month_shown()) << "the first window left its month";
  EXPECT_NE(stored_session(home() / "data").find(printed["demo e-mail"]), std::string::npos)
      << "the first window's stored sign-in is no longer the first account's";
}

TEST_F(AccountsWindowRun, ASignOutInAWindowSharingTheStoredSignInShowsTheOtherTheSignInPage) {
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_NO_FATAL_FAILURE(open_second_window_on_the_first_sign_in());
  // Sign Out from the drawer, then its confirmation's Sign Out.
  ASSERT_TRUE(click_until(31, 63, [&] { return drawer_open(); }, 4));
  driven->wait_idle();
  click(174, kSignOutEntryY);
  driven->wait_idle();
  click(kConfirmX, kConfirmY);

  use(dana);
  EXPECT_TRUE(wait_until([&] { return shows("You were signed out in another window. Sign in again to continue."); },
                         60s))
      << "the first window did not say it was signed out";
  EXPECT_GE(form_boxes(5, 30s).size(), 5u) << "the first window is not on the sign-in form";
}

// Two windows of one account on one stored sign-in: the second starts on it
// and refreshes it with the token the first stored when it signed in and
// refreshed, and neither is signed out. An event saved in one shows in the
// other within 3 s, as a change from another device does.
TEST_F(AccountsWindowRun, TwoWindowsOfOneAccountStaySignedInAndShowEachOthersChangesAtOnce) {
  // The refreshes that reached the identity service so far.
  const auto refreshes = [&] {
    std::size_t n = 0;
    for (const auto& request : journaled_requests()) {
      const auto envelope = FakeEnvelope::from_json(request.body);
      n += envelope && envelope->req == "EAAPI_RefreshSession";
    }
    return n;
  };
  const auto shows_within = [&](const std::string& part) {
    for (const std::string& text : shown()) {
      if (text.find(part) != std::string::npos) return true;
    }
    return false;
  };
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  app.wait_idle();
  const std::size_t first_refreshes = refreshes();
  EXPECT_GE(first_refreshes, 1u) << "the first window never refreshed its sign-in";
  ASSERT_NO_FATAL_FAILURE(open_second_window_on_the_first_sign_in());
  EXPECT_GT(refreshes(), first_refreshes) << "the second window did not refresh the shared sign-in";
  for (Side* side : {&dana, &robin}) {
    use(*side);
    EXPECT_TRUE(month_shown() && !shows_within("Sign in again")) << "a window was signed out";
  }
  EXPECT_NE(stored_session(home() / "data").find(printed["demo e-mail"]), std::string::npos)
      << "the stored sign-in is gone";

  use(robin);
  ASSERT_TRUE(save_new_event("Both see")) << "no Add Event opened";
  ASSERT_TRUE(wait_until([&] { return shows_within("Both see"); }, 60s)) << "the second window did not take the event";
  use(dana);
  EXPECT_TRUE(wait_until([&] { return shows_within("Both see"); }, 3s))
      << "the first window does not show the second's change within 3 s";
}

// Two windows of one account on one stored sign-in, with identity tokens
// that last half a minute, so that every use of the account's identity
// refreshes the sign-in (with tokens of an hour, the token the first window
// took for its device list would serve its refresh too). The first window
// lists its devices; the second window refreshes the sign-in as it starts,
// rotating the token the first one last had; the first then refreshes for
// its device list's refresh button. The identity service refuses a token
// already rotated and ends that session: the first window takes up the
// token the second stored instead, so no token is sent twice, the list
// loads again and neither window is signed out.
TEST_F(AccountsWindowRun, AWindowRefreshingAfterTheOtherRotatedTheSharedSignInStaysSignedIn) {
  // The refreshes that reached the identity service so far: each one's
  // token and scopes.
  const auto refreshes = [&] {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& request : journaled_requests()) {
      const auto envelope = FakeEnvelope::from_json(request.body);
      if (envelope && envelope->req == "EAAPI_RefreshSession" && envelope->p3.size() >= 2) {
        out.emplace_back(envelope->p3[0], envelope->p3[1]);
      }
    }
    return out;
  };
  const auto signed_out = [&] {
    for (const std::string& text : shown()) {
      if (text.find("Sign in again") != std::string::npos || text.find("signed out") != std::string::npos) return true;
    }
    return false;
  };
  app.env.emplace_back("TAVIK_LOCAL_SERVICES_TOKEN_LIFETIME", "30");
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(open_drawer_entry(kSettingsEntry, [&] { return shows("Manage Devices"); })) << page_state();
  driven->wait_idle();
  ASSERT_TRUE(click_until(415, kManageDevicesRow, [&] { return !shows("Manage Devices"); })) << page_state();
  ASSERT_TRUE(wait_until([&] { return shows_part("This device"); }, 60s)) << "no device list; " << page_state();
  app.wait_idle();
  const std::size_t first_refreshes = refreshes().size();
  ASSERT_NO_FATAL_FAILURE(open_second_window_on_the_first_sign_in());
  const std::size_t rotated = refreshes().size();
  ASSERT_GT(rotated, first_refreshes) << "the second window did not refresh the shared sign-in";

  // The first window's device list, loaded again, asks for the account's
  // identity with a token that has less than a minute left: it refreshes.
  use(dana);
  const auto refreshed_for_identity = [&] {
    const auto sent = refreshes();
    return std::any_of(sent.begin() + static_cast<std::ptrdiff_t>(std::min(rotated, sent.size())), sent.end(),
                       [](const auto& r) { return r.second == "tavik-identity"; });
  };
  click(kDevicesRefreshX, kDevicesRefreshY);
  const bool refreshed = wait_until(refreshed_for_identity, 30s);
  driven->wait_idle();
  screenshot("accounts-refresh-after-rotation");
  EXPECT_TRUE(refreshed) << "the first window did not refresh after the second rotated the token";
  EXPECT_TRUE(shows_part("This device")) << "the first window's device list is gone; " << page_state();
  std::set<std::string> tokens;
  for (const auto& [token, scopes] : refreshes()) EXPECT_TRUE(tokens.insert(token).second) << "a refresh token was sent twice";
  EXPECT_FALSE(signed_out()) << "the first window was signed out";
  use(robin);
  EXPECT_TRUE(month_shown() && !signed_out()) << "the second window was signed out; " << page_state();
  EXPECT_NE(stored_session(home() / "data").find(printed["demo e-mail"]), std::string::npos)
      << "the stored sign-in is gone";
}

}  // namespace
}  // namespace tavik::testing
