/*
 * Drives the whole contacts page through the fixture: a test loads lists, taps and types, then
 * reads the widget texts and the requests the loopback service received. An action runs in the
 * background, so a test has to settle and draw a frame before it looks at the outcome. A frame may
 * rebuild a list and replace its row widgets, which is why rows are usually looked up again by
 * their text after a change. Changes to the fake world or to the search text come before the load
 * that should see them.
 */
#include <gtest/gtest.h>

#include "core/kdCore/session_commit.h"
#include "core/kdSockets/uuid.h"
#include "pages/contacts/contacts_paging.h"
#include "pages/contacts_view/contacts_header_actions.h"
#include "pages/contacts_view/peer_profile_opener.h"
#include "pages/contacts_view/tests/contacts_page_fixture.h"
#include "vantrel_controller/viewport.h"
#include "vantrel_widgets/vantrelClickbox/vantrel_clickbox.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelDialog/vantrel_context_menu.h"
#include "vantrel_widgets/vantrelTabView/vantrel_tab_view.h"
#include "vantrel_controller/invalidation.h"

namespace qim_app_shared::pages::contacts::testing {
namespace {

using namespace std::chrono_literals;

// The id is the last argument. In a canonical UUID, position 14 is the first digit of the third
// group and holds the version, so '7' means a version 7 id. The form is checked first, which keeps
// that index in range.
bool fresh_request_id(const std::vector<std::string>& sent) {
  return !sent.empty() && core::kd_sockets::is_canonical_uuid(sent.back()) && sent.back()[14] == '7';
}
// The id is new for each request, so it is cut off before the other arguments are compared
// exactly. It works on a copy: the caller can still check the id itself.
std::vector<std::string> without_id(std::vector<std::string> sent) {
  if (!sent.empty()) sent.pop_back();
  return sent;
}

// Reads the height the row asked for in its layout, not the arranged one. The row must exist and
// must have a maximum height set.
float row_height(VantrelController& c, WidgetId row) { return *vc::controller_entry(c, row)->layout_props.max_height; }

// Lists that never loaded are not empty ones: each list says why it has
// none (the load running, then its failure), and no title counts anything.
TEST_F(ContactsPageTest, AnUnloadedPageSaysWhyEachListIsMissingAndCountsNothing) {
  // No load has run, so the page state holds neither lists nor a message yet.
  frame();
  EXPECT_EQ(texts_in(views.contacts_title), std::vector<std::string>{"Contacts"});
  EXPECT_EQ(texts_in(views.requests_title), std::vector<std::string>{"Requests"});
  EXPECT_EQ(texts_in(views.safety_title), std::vector<std::string>{"Safety"});
  for (WidgetId list : {views.contacts_list, views.requests_list, views.safety_list}) {
    ASSERT_EQ(rows(list).size(), 1u);
    EXPECT_EQ(texts_in(rows(list)[0]), std::vector<std::string>{"Loading contacts\u2026"});
  }
  EXPECT_EQ(row_height(c(), rows(views.contacts_list)[0]), 92.0f);
  {
    // The state is written under its mutex, and the inner block gives the lock back before the
    // next frame reads that state.
    std::lock_guard lock(page.handles.page->mutex);
    // The service's wording stays in the state. The lists below show a plain sentence in its
    // place.
    page.handles.page->state.message = "HAPI_Relationships_ListRelationships HTTP 503";
    page.handles.page->state.reload_due = true;
  }
  EXPECT_EQ(frame().lists_rebuilt, 3);
  for (WidgetId list : {views.contacts_list, views.requests_list, views.safety_list}) {
    EXPECT_EQ(texts_in(rows(list)[0]),
              std::vector<std::string>{
                  "Contacts could not be loaded. They will load by themselves once the service answers again."});
  }
  EXPECT_EQ(texts_in(views.contacts_title), std::vector<std::string>{"Contacts"});
  // The empty row's text fills its card: one mounted at no size leaves the card blank.
  const auto text = vc::controller_children_of(c(), rows(views.contacts_list)[0]);
  ASSERT_EQ(text.size(), 1u);
  const auto bounds = vc::controller_widget_bounds(c(), text[0]);
  ASSERT_TRUE(bounds);
  // Bounds are in window units, where the window is 2 wide and 2 high. Half the width times the
  // viewport width gives pixels: a width of 1 in a 900 pixel window is 450.
  EXPECT_GT(bounds->width * 0.5f * c().viewport.width, 200.0f);
  EXPECT_GE(bounds->height * 0.5f * c().viewport.height, 18.0f);
}

TEST_F(ContactsPageTest, LoadedListsAreBuiltOnceAndAnUnchangedFrameWritesNothing) {
  // Load and first frame together; the frame's counters show what was written when the data
  // arrived.
  const auto first = [&] { load(); return frame(); }();
  EXPECT_EQ(first.lists_rebuilt, 3);
  EXPECT_EQ(texts_in(views.contacts_title), std::vector<std::string>{"Contacts (3/3)"});
  EXPECT_EQ(texts_in(views.requests_title), std::vector<std::string>{"Contact Requests (2)"});
  EXPECT_EQ(texts_in(views.safety_title), std::vector<std::string>{"Blocked And Muted (2)"});
  std::vector<std::string> shown;
  // The first text names each row. Headings are rows as well, so this checks the order of people
  // and headings together.
  for (WidgetId row : rows(views.contacts_list)) shown.push_back(texts_in(row).at(0));
  EXPECT_EQ(shown, (std::vector<std::string>{"Abby Bo", "Cyd", "Saved contacts", "Abigail"}));
  std::vector<std::string> requests;
  for (WidgetId row : rows(views.requests_list)) requests.push_back(texts_in(row).at(0));
  EXPECT_EQ(requests, (std::vector<std::string>{"Incoming", "Dee", "Outgoing", "Eve"}));
  const auto before = rows(views.contacts_list);
  for (int i = 0; i < 3; ++i) {
    const auto again = frame();
    EXPECT_EQ(again.lists_rebuilt, 0);
    EXPECT_EQ(again.titles_written, 0);
  }
  // The same widget ids prove that the rows were kept, and not replaced by others that look alike.
  EXPECT_EQ(rows(views.contacts_list), before);
}

// Contact rows do not depend on the width, while request and safety rows do. Each of those two
// lists is brought to the front before the window changes, so that its own new width is what
// counts.
TEST_F(ContactsPageTest, AResizeRebuildsOnlyTheListsWhoseRowsDependOnTheWidth) {
  show_loaded();
  auto* tabs = vc::controller_widget_as<vw::vantrel_tab_view::VantrelTabView>(c(), views.tab_view);
  ASSERT_TRUE(tabs);
  const auto contacts_rows = rows(views.contacts_list);
  for (std::size_t tab : {1, 2}) {
    SCOPED_TRACE(tab);
    tabs->set_selected(tab);
    (*tabs->on_change)(tab);
    vc::controller_mark_dirty(c(), views.tab_view);
    // Two frames let the tab switch settle first. A rebuild caused by the switch would otherwise
    // be taken for one caused by the resize.
    frame();
    frame();
    const WidgetId list = tab == 1 ? views.requests_list : views.safety_list;
    const auto before = rows(list);
    // Each round needs a width different from the one before it: 1300 first, then 900.
    const float width = tab == 1 ? 1300.0f : 900.0f;
    vc::controller_set_viewport(c(), {width, 600, 1});
    const auto resized = frame();
    EXPECT_NE(rows(list), before);
    EXPECT_GE(resized.lists_rebuilt, 1);
    // Compared with the rows noted before the loop, so they have to survive both tab switches and
    // both resizes.
    EXPECT_EQ(rows(views.contacts_list), contacts_rows);
  }
  std::lock_guard lock(page.selected_tab->mutex);
  EXPECT_EQ(page.selected_tab->index, 2u);
}

TEST_F(ContactsPageTest, APictureOrPendingChangeRebuildsTheContactsList) {
  show_loaded();
  with_state([](ContactsPageState& s) { s.lists->accepted[0].picture_pending = true; });
  EXPECT_EQ(frame().lists_rebuilt, 1);
  // The pending flag is still set from the step above, so the new bytes alone cause this rebuild.
  // They need not be a valid picture for that.
  with_state([](ContactsPageState& s) { s.lists->accepted[0].picture = std::string("not a picture"); });
  EXPECT_EQ(frame().lists_rebuilt, 1);
}

TEST_F(ContactsPageTest, SafetyMenuOffersUnblockAboveUnmuteAndUnblockSendsTheSubject) {
  // The relationship is both blocked and muted, so that the menu has two entries to put in order
  // and one state is left after unblocking.
  fake.edit([](auto& m) {
    tavik::testing::FakeRelationship both;
    both.kind = "email";
    both.value = "loud@example.org";
    both.block = "blocked";
    both.mute = "muted";
    m.put("ann", both);
  });
  show_loaded();
  const auto row = row_with(views.safety_list, "loud@example.org");
  const auto t = texts_in(row);
  EXPECT_NE(std::find(t.begin(), t.end(), std::string("Blocked  Muted indefinitely\nEmail: loud@example.org")), t.end());
  // The card is as tall as its texts (and its "more" button) with the card's
  // padding, not a floor of empty space below them.
  float texts = 0;
  // Adds up the height each text asked for. The row may exceed the larger of that sum and the 30
  // of the button only by 24, with half a unit for rounding.
  for (WidgetId w : all_of<vw::vantrel_text::VantrelText>(row)) texts += *vc::controller_entry(c(), w)->layout_props.max_height;
  EXPECT_LE(row_height(c(), row), std::max(texts, 30.0f) + 24.0f + 0.5f);
  tap_more(row);
  const auto menu = top_texts();
  ASSERT_EQ(menu, (std::vector<std::string>{"Unblock", "Unmute"}));
  const float h = std::max(qim::vantrel_theme::theme().row_height, 1.0f);
  // The menu grows by one theme row height per entry. With two entries and a row height of 40,
  // this expects 6 + 80 + 24 = 110.
  EXPECT_FLOAT_EQ(dialogs.logical(dialogs.overlays.runtime->entries.back().root).height, 6 + 2 * h + 24);
  ASSERT_TRUE(press("Unblock"));
  settle_and_show();
  const auto args = sent("HAPI_Relationships_UnblockSubject");
  EXPECT_EQ(without_id(args), (std::vector<std::string>{"email", "loud@example.org"}));
  EXPECT_TRUE(fresh_request_id(args));
  // Looked up anew because the list has changed. The entry stays listed for its mute, and only the
  // blocked chip is gone.
  const auto still = texts_in(row_with(views.safety_list, "loud@example.org"));
  EXPECT_NE(std::find(still.begin(), still.end(), "Muted indefinitely\nEmail: loud@example.org"), still.end());
}

TEST_F(ContactsPageTest, IncomingRequestsAcceptOrDeclineAndOutgoingOnesAreCancelledAfterAsking) {
  show_loaded();
  const auto incoming = row_with(views.requests_list, "Dee");
  auto buttons = all_of<vw::vantrel_button::VantrelButton>(incoming);
  ASSERT_EQ(buttons.size(), 2u);
  vc::controller_ensure_layout(c());
  const auto accept = *vc::controller_widget_bounds(c(), buttons[0]);
  const auto decline = *vc::controller_widget_bounds(c(), buttons[1]);
  EXPECT_GT(accept.y, decline.y);  // above: y grows upwards
  EXPECT_NEAR(accept.width * 0.5f * c().viewport.width, 78.0f, 0.5f);
  EXPECT_EQ(texts_in(buttons[0]), std::vector<std::string>{"Accept"});
  tap(incoming, "Accept");
  settle_and_show();
  const auto accepted = sent("HAPI_Relationships_AcceptContactRequest");
  EXPECT_EQ(without_id(accepted), std::vector<std::string>{"dee"});
  EXPECT_TRUE(fresh_request_id(accepted));
  // Dee has moved from the requests to the contacts, which takes the count from 3 to 4.
  EXPECT_EQ(texts_in(views.contacts_title), std::vector<std::string>{"Contacts (4/4)"});

  const auto outgoing = row_with(views.requests_list, "Eve");
  tap(outgoing, "Cancel");
  EXPECT_TRUE(top_shows("Cancel Contact Request"));
  ASSERT_TRUE(press("Keep Request"));
  EXPECT_EQ(open_entries(), 0u);
  // Keeping the request closes the question and sends nothing.
  EXPECT_TRUE(service.requests("HAPI_Relationships_RemoveContact").empty());

  // Slows the list call so that the load started next is still running when the cancellation is
  // confirmed. Without the delay it could finish first, and nothing would be refused.
  fake.slow("HAPI_Relationships_ListRelationships", 300ms);
  ASSERT_TRUE(contacts_start_load(handles, *contacts_session(), "Contacts refreshed.", false));
  tap(outgoing, "Cancel");
  ASSERT_TRUE(press("Cancel Request"));
  // The refusal lies on top of the question, which stays open. The user can close the one and
  // confirm the other again without starting over.
  ASSERT_EQ(open_entries(), 2u);
  EXPECT_TRUE(top_shows("task already in progress"));
  EXPECT_TRUE(service.requests("HAPI_Relationships_RemoveContact").empty());
  ASSERT_TRUE(press("Close"));
  // Once the load has ended, the same question goes through, and only now does it close.
  settle();
  ASSERT_TRUE(press("Cancel Request"));
  EXPECT_EQ(open_entries(), 0u);
  settle_and_show();
  EXPECT_EQ(without_id(sent("HAPI_Relationships_RemoveContact")), (std::vector<std::string>{"user", "eve"}));
  EXPECT_EQ(texts_in(views.requests_title), std::vector<std::string>{"Contact Requests (0)"});
}

TEST_F(ContactsPageTest, TheFormChecksItsFieldsAndSendsTagsAsTyped) {
  show_loaded();
  // The same row id serves every round, so the save in the fourth round must leave this row in
  // place for the fifth.
  const auto saved = row_with(views.contacts_list, "Abigail");
  struct Case {
    std::string subject, tags;
    std::optional<std::string> message;  // the refusal's start, or sent
    std::string sent_tags;
  } cases[] = {
      {"abigail@example.org", "{}", "Tags JSON must be an array, for example [].", ""},
      {"abigail@example.org", "[", "Tags JSON is invalid: parse error", ""},
      {"   ", "[]", "Subject identifier is required.", ""},
      {"abigail@example.org", " [] ", std::nullopt, " [] "},
      {" abigail@example.org ", "  ", std::nullopt, "[]"},
  };
  // Checks look at trimmed text, but what is sent is the text as typed: " [] " keeps its spaces
  // and so does the subject. Blank tags are the exception and go out as "[]".
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.subject + "|" + cs.tags);
    tap(saved, "Edit");
    ASSERT_EQ(inputs().size(), 4u);
    EXPECT_EQ(inputs()[0]->placeholder, "Email address");
    EXPECT_EQ(inputs()[2]->text, "[]");
    type(0, cs.subject);
    type(2, cs.tags);
    // Counted just before saving, so that a refused round can show that it added no request.
    const auto upserts = service.requests("HAPI_Relationships_UpsertContact").size();
    ASSERT_TRUE(press("Save"));
    if (cs.message) {
      // The refusal opens above the form, and the form keeps what was typed. Both are closed again
      // below, because the next round expects to find its own form on top.
      ASSERT_EQ(open_entries(), 2u);
      const auto t = top_texts();
      EXPECT_TRUE(std::any_of(t.begin(), t.end(), [&](const auto& s) { return s.rfind(*cs.message, 0) == 0; }));
      EXPECT_EQ(service.requests("HAPI_Relationships_UpsertContact").size(), upserts);
      ASSERT_TRUE(press("Close"));
      ASSERT_TRUE(press("Cancel"));
      continue;
    }
    // The form closes as soon as the save is accepted for sending, before the service has
    // answered.
    EXPECT_EQ(open_entries(), 0u);
    settle_and_show();
    const auto args = sent("HAPI_Relationships_UpsertContact");
    // The name and the note come from the two fields this test leaves alone, so they must reach
    // the service as they were loaded.
    EXPECT_EQ(without_id(args),
              (std::vector<std::string>{"external_email", cs.subject, "Abigail", "met at the fair", cs.sent_tags,
                                        "manual"}));
  }
}

TEST_F(ContactsPageTest, ExternalPhoneContactsAskForAPhoneNumber) {
  // An external phone contact must get the phone wording, not the e-mail one that the form falls
  // back to for kinds it does not know.
  fake.edit([](auto& m) {
    tavik::testing::FakeRelationship phone;
    phone.kind = "external_phone";
    phone.value = "+4930123";
    phone.display = "Desk";
    phone.state = "contact";
    m.put("ann", phone);
  });
  show_loaded();
  tap(row_with(views.contacts_list, "Desk"), "Edit");
  ASSERT_EQ(inputs().size(), 4u);
  EXPECT_EQ(inputs()[0]->placeholder, "Phone number");
  EXPECT_EQ(inputs()[0]->text, "+4930123");
}

TEST_F(ContactsPageTest, AcceptedRowsOfferTheirMenuMuteAndBlockAndOpenTheProfile) {
  show_loaded();
  const auto bo = row_with(views.contacts_list, "Abby Bo");
  tap_more(bo);
  EXPECT_EQ(top_texts(), (std::vector<std::string>{"Remove Contact", "Block Contact", "Mute Contact"}));
  ASSERT_TRUE(press("Mute Contact"));
  EXPECT_TRUE(top_shows("Mute Abby Bo indefinitely?"));
  ASSERT_TRUE(press("Mute"));
  settle_and_show();
  const auto muted = sent("HAPI_Relationships_MuteSubject");
  // The "0" is the mute's end and stands for no end, which matches the "indefinitely" in the
  // question.
  EXPECT_EQ(without_id(muted), (std::vector<std::string>{"user", "bo", "0"}));
  EXPECT_TRUE(fresh_request_id(muted));

  tap_more(row_with(views.contacts_list, "Cyd"));
  ASSERT_TRUE(press("Block Contact"));
  ASSERT_EQ(inputs().size(), 2u);
  // The person is named; the user id is what is sent.
  EXPECT_EQ(inputs()[0]->text, "Cyd");
  EXPECT_TRUE(inputs()[0]->read_only);
  EXPECT_FALSE(inputs()[1]->read_only);
  type(1, "spam");
  ASSERT_TRUE(press("Block"));
  settle_and_show();
  EXPECT_EQ(without_id(sent("HAPI_Relationships_BlockSubject")), (std::vector<std::string>{"user", "cy", "spam"}));

  // The page's own Block button names nobody, so its dialog starts empty and its subject can be
  // edited, unlike the one opened from a row.
  tap(root, "Block");
  ASSERT_EQ(inputs().size(), 2u);
  EXPECT_EQ(inputs()[0]->text, "");
  EXPECT_EQ(inputs()[0]->placeholder, "User UUID");
  EXPECT_FALSE(inputs()[0]->read_only);
  ASSERT_TRUE(press("Block"));
  EXPECT_TRUE(top_shows("Subject identifier is required."));
  ASSERT_TRUE(press("Close"));
  type(0, " dee ");
  ASSERT_TRUE(press("Block"));
  settle_and_show();
  // The spaces only matter for the blank check; the id goes out as typed. The reason was left
  // empty and is sent as an empty argument.
  EXPECT_EQ(without_id(sent("HAPI_Relationships_BlockSubject")), (std::vector<std::string>{"user", " dee ", ""}));

  (void)peer_profile_request_take();
  // Empties both the profile request and the host commands before the tap, so that what is found
  // afterwards comes from this tap alone.
  ui_common::host_command_take_all(*shell);
  auto clickboxes = all_of<vw::vantrel_clickbox::VantrelClickbox>(row_with(views.contacts_list, "Abby Bo"));
  ASSERT_EQ(clickboxes.size(), 1u);
  // Calls the handler directly, without going through hit testing.
  vc::controller_widget_as<vw::vantrel_clickbox::VantrelClickbox>(c(), clickboxes[0])->on_tap({}, {});
  EXPECT_EQ(ui_common::host_command_take_all(*shell),
            (std::deque<ui_common::HostCommand>{{ui_common::HostCommandKind::GoToPage, ui_common::PageKind::PeerProfile, {}}}));
  EXPECT_EQ(peer_profile_request_take().value_or(PeerProfileRequest{}).at(0), "bo");

  // A blank user id gives no profile to open: the tap must neither ask for the page nor leave a
  // request behind.
  with_state([](ContactsPageState& s) { s.lists->accepted[0].person.user_id = "  "; });
  frame();
  // Found by position this time: accepted contacts come first and have no heading above them, so
  // row 0 is the entry just changed.
  clickboxes = all_of<vw::vantrel_clickbox::VantrelClickbox>(rows(views.contacts_list).at(0));
  vc::controller_widget_as<vw::vantrel_clickbox::VantrelClickbox>(c(), clickboxes.at(0))->on_tap({}, {});
  EXPECT_TRUE(ui_common::host_command_take_all(*shell).empty());
  EXPECT_FALSE(peer_profile_request_take());
}

// The row menu is an opaque panel hanging under its button, its right edge
// on the button's: transparent rows beside the card used to lie over the
// next card's name. A screen reader reads it as a menu of menu items under
// the button's name.
TEST_F(ContactsPageTest, TheRowMenuIsAnOpaquePanelUnderItsButton) {
  show_loaded();
  const auto row = row_with(views.contacts_list, "Abby Bo");
  std::optional<WidgetId> more;
  for (WidgetId w : all_of<vw::vantrel_button::VantrelButton>(row)) {
    // The button shows no label, and that is how it is told from the row's other buttons.
    if (vc::controller_widget_as<vw::vantrel_button::VantrelButton>(c(), w)->label.empty()) more = w;
  }
  ASSERT_TRUE(more);
  tap_more(row);
  ASSERT_EQ(open_entries(), 1u);
  const WidgetId menu = dialogs.overlays.runtime->entries.back().root;
  const auto* panel = vc::controller_widget_as<vw::vantrel_context_menu::VantrelContextMenu>(c(), menu);
  ASSERT_TRUE(panel) << "the menu has no surface of its own";
  ASSERT_TRUE(panel->decoration.fill);
  // The fourth component of the fill is its alpha, and 1 means that nothing below shows through.
  EXPECT_EQ((*panel->decoration.fill)[3], 1.0f);
  const vw::AccessibleNode read = panel->accessible();
  EXPECT_EQ(read.role, vw::AccessibleRole::Menu);
  // The button has no visible label, so its accessible name is the only wording a screen reader
  // gets, for the button and for its menu.
  EXPECT_EQ(read.name, vc::controller_widget(c(), *more)->accessible().name);
  EXPECT_EQ(read.name, "More options");
  std::vector<std::string> items;
  for (WidgetId w : all_of<vw::vantrel_button::VantrelButton>(menu)) {
    const vw::AccessibleNode item = vc::controller_widget(c(), w)->accessible();
    // Filtering by role means an entry that reads as a plain button would be missing from the list
    // and fail the comparison.
    if (item.role == vw::AccessibleRole::MenuItem) items.push_back(item.name);
  }
  EXPECT_EQ(items, (std::vector<std::string>{"Remove Contact", "Block Contact", "Mute Contact"}));
  const auto button = vc::controller_widget_bounds(c(), *more), box = vc::controller_widget_bounds(c(), menu);
  ASSERT_TRUE(button && box);
  // Window units: y grows upwards, the window spans -1 to 1.
  EXPECT_LE(box->max_y(), button->min_y() + 1e-4f) << "the menu covers its button";
  EXPECT_NEAR(box->max_x(), button->max_x(), 1e-3f);
  EXPECT_LT(box->max_x(), 1.0f);
  EXPECT_GT(box->min_x(), -1.0f);
}

TEST_F(ContactsPageTest, ARequestSendsTheTrimmedAddressThenListsOnlyTheOutgoingRequests) {
  // The address must belong to a person in the fake world before it is requested.
  fake.edit([](auto& m) { m.add_person({"gus", "Gus", "gus", "", "", "a@b.c"}); });
  show_loaded();
  tap(root, "Request");
  ASSERT_TRUE(press("Submit"));
  EXPECT_TRUE(top_shows("Enter an e-mail address."));
  ASSERT_TRUE(press("Close"));
  type(0, " a@b.c ");
  // The load has already called the service, so only the operations after this mark belong to the
  // request.
  const auto before = operations_seen().size();
  ASSERT_TRUE(press("Submit"));
  EXPECT_EQ(open_entries(), 0u);
  settle_and_show();
  const auto ops = operations_seen();
  // A new request can only change the requests, so the contacts are not fetched again.
  EXPECT_EQ(std::vector<std::string>(ops.begin() + before, ops.end()),
            (std::vector<std::string>{"HAPI_Relationships_RequestContactByUname",
                                      "HAPI_Relationships_ListContactRequests"}));
  EXPECT_EQ(without_id(sent("HAPI_Relationships_RequestContactByUname")), std::vector<std::string>{"a@b.c"});
  // The lookup is the check: it fails the test itself when no row shows the name, so its result is
  // not needed.
  row_with(views.requests_list, "Gus");
}

// The request dialog's hint wraps at the dialog's width and takes its own
// rows above the address field; a text without a height would be placed at none.
TEST_F(ContactsPageTest, TheRequestDialogShowsItsHintAboveTheAddressField) {
  show_loaded();
  tap(root, "Request");
  // A few rounds of stepping and layout let the dialog settle before anything is measured.
  for (int i = 0; i < 3; ++i) {
    dialogs.step();
    vc::controller_ensure_layout(c());
  }
  ASSERT_FALSE(dialogs.overlays.runtime->entries.empty());
  const WidgetId dialog = dialogs.overlays.runtime->entries.back().root;
  std::optional<WidgetId> hint;
  for (WidgetId w : all_of<vw::vantrel_text::VantrelText>(dialog)) {
    if (vc::controller_widget_as<vw::vantrel_text::VantrelText>(c(), w)->text ==
        "Enter the e-mail address of another user on tavik.cal to request them as a contact.") {
      hint = w;
    }
  }
  ASSERT_TRUE(hint);
  const auto field = all_of<vw::vantrel_text_input::VantrelTextInput>(dialog);
  ASSERT_EQ(field.size(), 1u);
  const auto text = *vc::controller_widget_bounds(c(), *hint);
  const auto input = *vc::controller_widget_bounds(c(), field[0]);
  // Turns window units into pixels: the window is 2 units high, so one unit is half the viewport's
  // height.
  const float px_high = 0.5f * c().viewport.height;
  EXPECT_GE(text.height * px_high, 19.5f);
  EXPECT_GT(text.width * 0.5f * c().viewport.width, 200.0f);
  EXPECT_GE(text.y, input.y + input.height - 0.001f) << "the hint overlaps the field";  // y grows upwards
}

TEST_F(ContactsPageTest, ABlankSearchClearsTheSearchReloadsAndCloses) {
  // Set before the load, which then fetches only matches: Abby Bo and the saved Abigail, but not
  // Cyd. That makes 2 of 2.
  with_state([](ContactsPageState& s) { s.search_text = "ab"; });
  show_loaded();
  EXPECT_EQ(texts_in(views.contacts_title), std::vector<std::string>{"Contacts (2/2)"});
  tap(root, "Search");
  ASSERT_EQ(inputs().size(), 1u);
  // The dialog opens with the search in force, so clearing it means typing over it.
  EXPECT_EQ(inputs()[0]->text, "ab");
  type(0, "   ");
  ASSERT_TRUE(press("Search"));
  EXPECT_EQ(open_entries(), 0u);
  settle_and_show();
  EXPECT_EQ(state().search_text, "");
  // The search load did not use this operation, so the single call is the reload without a search.
  EXPECT_EQ(service.requests("HAPI_Relationships_ListAcceptedContacts").size(), 1u);
  EXPECT_EQ(texts_in(views.contacts_title), std::vector<std::string>{"Contacts (3/3)"});
}

TEST_F(ContactsPageTest, AnAcceptUnderASearchListsTheSearchedContactsWithTheirTotal) {
  with_state([](ContactsPageState& s) { s.search_text = "ab"; });
  show_loaded();
  // Dee does not match "ab". After the accept, the searched list must stay at two and must not
  // take her in.
  tap(row_with(views.requests_list, "Dee"), "Accept");
  settle_and_show();
  EXPECT_EQ(service.requests("HAPI_Relationships_ListAcceptedContacts").size(), 0u);
  const auto s = state();
  ASSERT_TRUE(s.lists);
  // The total has to come from the same search as the list; a total of all contacts would give a
  // title such as 2/3.
  EXPECT_EQ(s.lists->accepted.size(), s.lists->accepted_total);
  EXPECT_EQ(texts_in(views.contacts_title), std::vector<std::string>{"Contacts (2/2)"});
}

TEST_F(ContactsPageTest, AnActionBeforeAnyListsReloadsEverything) {
  // Draws the page without loading it, so there are no lists that the action's result could be
  // merged into.
  frame();
  tap(root, "Request");
  type(0, "fay");
  ASSERT_TRUE(press("Submit"));
  settle_and_show();
  const auto s = state();
  ASSERT_TRUE(s.lists);
  // Contacts are here although the action was a request: with nothing loaded, it has to fetch
  // everything and not just the requests.
  EXPECT_EQ(s.lists->accepted.size(), 2u);
  EXPECT_EQ(s.lists->accepted_total, 2u);
  // Eve's request was there before, and the new one to fay joins it.
  EXPECT_EQ(s.lists->outgoing.size(), 2u);
  EXPECT_EQ(texts_in(views.contacts_title), std::vector<std::string>{"Contacts (3/3)"});
}

TEST_F(ContactsPageTest, APullWhileSignedOutEndsAtOnceAndStartsNothing) {
  {
    // The inner block gives the client state lock back before the pull below looks for a session.
    auto guard = core::kd_core::client_state_lock();
    core::kd_core::client_sign_out_local(guard.session());
  }
  auto* list = vc::controller_widget_as<vw::vantrel_list_view::VantrelListView>(c(), views.contacts_list);
  // Only the contacts list offers pulling to refresh; the requests list has no such handler.
  ASSERT_TRUE(list && list->refresh());
  EXPECT_FALSE(vc::controller_widget_as<vw::vantrel_list_view::VantrelListView>(c(), views.requests_list)->refresh());
  auto done = std::make_shared<std::atomic<bool>>(false);
  contacts_pull_refresh_action(page.without_overlay(), done);
  // Checked without waiting: the flag must be set before the call returns, since no task is
  // started that could set it later.
  EXPECT_TRUE(done->load());
  EXPECT_FALSE(handles.slot->in_flight());
  // This test loads nothing before the pull, so the service's whole record has to be empty.
  EXPECT_TRUE(service.requests().empty());
}

}  // namespace
}  // namespace qim_app_shared::pages::contacts::testing
