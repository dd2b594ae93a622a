// Two windows of `./scripts/run --local`, each on a display of its own and
// signed in to one of the two printed demo accounts, on the one set of
// services the second command finds running: Dana removes Robin and asks
// for him again by e-mail, Robin's window shows the request without being
// touched and accepts it, and both contact lists show the other again.
// Driven from outside with xdotool, seen through the displays' pixels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testing/local_services/local_services.h"
#include "testing/local_services/tests/two_window_run.h"

namespace tavik::testing {
namespace {

namespace fs = std::filesystem;

class ContactsWindowRun : public TwoWindowRun {
 protected:
  /// Opens the drawer and its "Contacts" entry; true once `shown` holds.
  bool open_contacts(const std::function<bool()>& shown) { return open_drawer_entry(393, shown); }
};

// Offsets from each window's top-left corner at its opening size.
const Rgb kRobinPicture{0x2E, 0x7D, 0x5B};  // the top of his green blend
const Rgb kSamPicture{0x8E, 0x3B, 0x2F};
const Rgb kDanaPicture{0xE0, 0x67, 0x2F};

TEST_F(ContactsWindowRun, ARequestFromOneWindowShowsInTheOtherAndItsAcceptMakesThemContactsAgain) {
  start_both();
  if (HasFatalFailure()) return;

  // Each contacts page lists the other account first, with its picture.
  const auto robin_lists_dana = [&] { return pixel(56, 248).near(kDanaPicture, 30); };
  ASSERT_TRUE(open_contacts(robin_lists_dana)) << "Robin's contacts page does not list Dana";
  use(dana);
  const auto dana_lists_robin_first = [&] { return pixel(60, 230).near(kRobinPicture, 40); };
  ASSERT_TRUE(open_contacts(dana_lists_robin_first)) << "Dana's contacts page does not list Robin";
  screenshot("contacts-two-windows-dana");

  // Dana removes Robin: his "more" menu, "Remove Contact", then "Remove".
  const auto dana_lists_sam_first = [&] { return pixel(60, 230).near(kSamPicture, 40); };
  const auto menu_open = [&] { return ink(680, 285, 775, 299); };
  ASSERT_TRUE(click_until(785, 248, menu_open)) << "no actions menu";
  const auto confirming = [&] { return ink(440, 520, 500, 535); };
  ASSERT_TRUE(click_until(727, 292, confirming)) << "no removal confirmation";
  ASSERT_TRUE(click_until(471, 528, dana_lists_sam_first)) << "Robin stays in Dana's list";
  // Robin's window follows by itself: Dana leaves his list.
  use(robin);
  EXPECT_TRUE(wait_until([&] { return !robin_lists_dana(); }, 60s)) << "Robin's list still shows Dana";
  // His Requests tab: nothing pending, no "Accept" at the first row's place.
  const auto robin_has_incoming = [&] { return ink(740, 262, 785, 277); };
  click(414, 103);
  driven->wait_idle();  // the tab is shown, its list loaded
  EXPECT_FALSE(robin_has_incoming());
  screenshot("contacts-two-windows-robin-removed");

  // Dana asks for Robin by e-mail, typed with spaces around it.
  use(dana);
  const auto request_dialog = [&] { return ink(580, 543, 620, 557); };  // its "Submit"
  ASSERT_TRUE(click_until(759, 174, request_dialog)) << "no request dialog";
  click(414, 503);  // the address field, under the two lines of the hint
  run_command("xdotool type --delay 20 ' " + printed["second demo e-mail"] + " '");
  ASSERT_TRUE(click_until(598, 550, [&] { return !request_dialog(); })) << "the request dialog stays open";
  // Her Requests tab: Lee's incoming request, Ari's and now Robin's outgoing one.
  const auto third_request = [&] { return ink(28, 517, 110, 533); };
  EXPECT_TRUE(click_until(414, 103, third_request)) << "no outgoing request to Robin";
  screenshot("contacts-two-windows-dana-requested");

  // Robin's window shows the incoming request without being touched, and he accepts it.
  use(robin);
  ASSERT_TRUE(wait_until(robin_has_incoming, 20s)) << "Robin's window shows no incoming request";
  screenshot("contacts-two-windows-robin-incoming");
  ASSERT_TRUE(click_until(762, 269, [&] { return !robin_has_incoming(); })) << "the request stays";
  EXPECT_TRUE(click_until(138, 103, robin_lists_dana)) << "Robin's contacts do not list Dana again";
  screenshot("contacts-two-windows-robin-accepted");

  // Dana's lists follow the accept by themselves: Robin is a contact again,
  // his request gone from her outgoing ones.
  use(dana);
  EXPECT_TRUE(wait_until([&] { return !third_request(); }, 60s)) << "Dana's outgoing request stays";
  const auto robin_third = [&] { return pixel(60, 410).near(kRobinPicture, 40); };
  EXPECT_TRUE(click_until(138, 103, robin_third)) << "Dana's contacts do not list Robin again";
  screenshot("contacts-two-windows-dana-accepted");

  // Both windows settle: idle contacts pages draw nothing.
  for (Side* side : {&dana, &robin}) {
    use(*side);
    const FrameCounts idle = idle_frames(*side->run);
    EXPECT_EQ(idle.host, 0) << side->display_name;
    EXPECT_EQ(idle.drawn, 0) << side->display_name;
  }

  // One journal holds both accounts' steps, each made by its own account.
  ASSERT_TRUE(second.stop());
  ASSERT_TRUE(app.stop());
  LocalServicesOptions options;
  options.database = (dir / "state" / "tavik-local-services" / "state.sqlite").string();
  std::string error;
  auto services = start_local_services(options, error);
  ASSERT_TRUE(services) << error;
  std::map<std::string, std::vector<FakeEnvelope>> sent;
  for (const auto& entry : services->journal->entries()) {
    if (auto envelope = FakeEnvelope::from_json(entry.request.body)) sent[envelope->req].push_back(*envelope);
  }
  const std::string& dana_id = services->demo->user_uuid;
  const std::string& robin_id = services->demo->sharer_uuid;
  ASSERT_EQ(sent["HAPI_Relationships_RemoveContact"].size(), 1u);
  EXPECT_EQ(sent["HAPI_Relationships_RemoveContact"][0].p1, dana_id);
  EXPECT_EQ(sent["HAPI_Relationships_RemoveContact"][0].p3.at(1), robin_id);
  ASSERT_EQ(sent["HAPI_Relationships_RequestContactByUname"].size(), 1u);
  EXPECT_EQ(sent["HAPI_Relationships_RequestContactByUname"][0].p1, dana_id);
  EXPECT_EQ(sent["HAPI_Relationships_RequestContactByUname"][0].p3.at(0), printed["second demo e-mail"]);
  ASSERT_EQ(sent["HAPI_Relationships_AcceptContactRequest"].size(), 1u);
  EXPECT_EQ(sent["HAPI_Relationships_AcceptContactRequest"][0].p1, robin_id);
  EXPECT_EQ(sent["HAPI_Relationships_AcceptContactRequest"][0].p3.at(0), dana_id);
}

// The relationship lists refused while the page opens, then again while it
// shows them: each failure is told once, the page keeps what it showed, and
// loads the lists by itself once the services answer again.
TEST_F(ContactsWindowRun, ListsRefusedByTheServicesAreKeptAndLoadedAgainOnceTheyAnswer) {
  const fs::path down = dir / "relationships-down";
  std::string refusals;
  for (const char* op : {"HAPI_Relationships_ListAcceptedContacts", "HAPI_Relationships_ListAddressBookContacts",
                         "HAPI_Relationships_ListContactRequests", "HAPI_Relationships_ListRelationships"}) {
    refusals += std::string(refusals.empty() ? "" : ",") + op + "=" + down.string();
  }
  app.env.emplace_back("TAVIK_LOCAL_SERVICES_FAIL", refusals);
  hold_answers_of({"HAPI_Relationships_ListAcceptedContacts"});
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  const auto refused = [&] {
    std::ifstream in(down.string() + ".refused");
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  };
  const auto dialog = [&] { return ink(260, 470, 560, 484); };  // the text of the failure's box

  // Down while the page opens: the failure is told.
  std::ofstream(down).close();
  ASSERT_TRUE(open_contacts([&] { return refused() > 0 && dialog(); })) << "the refused load was not told";
  run_command("xdotool key Escape");
  ASSERT_TRUE(wait_until([&] { return !dialog(); }, 20s)) << "Escape left the failure's box";
  ASSERT_TRUE(app.wait_idle());
  screenshot("contacts-down-first");
  EXPECT_FALSE(shows("Robin Vale"));
  // Never loaded, the lists are not empty ones: the page says why it shows
  // none, and counts nothing.
  EXPECT_FALSE(shows("No contacts yet.")) << "the refused lists were shown as empty";
  EXPECT_FALSE(shows("Contacts (0/0)")) << "the refused lists were counted as empty";
  EXPECT_TRUE(
      shows("Contacts could not be loaded. They will load by themselves once the service answers again."))
      << "the page does not say why it has no lists";

  // Back: the list arrives by itself, nothing pressed.
  fs::remove(down);
  EXPECT_TRUE(wait_until([&] { return shows("Robin Vale"); }, 120s)) << "the list stayed empty after the services returned";
  EXPECT_FALSE(dialog()) << "a reload told its failure in a box again";
  screenshot("contacts-down-back");

  // Down while the list shows: a refresh fails, the list stays.
  std::ofstream(down).close();
  const int before = refused();
  ASSERT_TRUE(click_until(721, 173, [&] { return refused() > before && dialog(); })) << "the refresh was not refused";
  run_command("xdotool key Escape");
  ASSERT_TRUE(wait_until([&] { return !dialog(); }, 20s)) << "Escape left the failure's box";
  ASSERT_TRUE(app.wait_idle());
  EXPECT_TRUE(shows("Robin Vale")) << "the failed refresh emptied the list";
  // Back again: the page asks for the lists once more by itself.
  const Hold reload = arm("HAPI_Relationships_ListAcceptedContacts");
  fs::remove(down);
  EXPECT_TRUE(wait_until([&] { return reload.arrived(); }, 120s)) << "the lists were not loaded again";
  reload.release();
  ASSERT_TRUE(app.wait_idle());
  EXPECT_TRUE(shows("Robin Vale"));
  EXPECT_FALSE(dialog()) << "the reload told a failure";
  screenshot("contacts-down-reloaded");
}

}  // namespace
}  // namespace tavik::testing
