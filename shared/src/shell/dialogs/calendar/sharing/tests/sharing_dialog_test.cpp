/*
 * Runs the sharing dialog against fake calendar-access and relationships services, with an overlay
 * runtime and a widget controller to build it in. The fixture shares calendar "cal" of user "u1"
 * with "a" as writer and "b" as reader, and makes "a", "b" and "c" contacts. A dialog test opens
 * the dialog, lets settle() finish the tasks and rebuild the frame, then reads widget texts, the
 * model under its mutex, or the service's request log. Edits stay staged in the model until
 * sharing_start_apply sends them as one batch. The header, owner-name and menu functions are also
 * called directly, without a dialog.
 */
#include <gtest/gtest.h>

#include "app_icons/app_icons.h"
#include "core/kdSockets/failure_cause.h"

#include "core/horlane/tests/client_fixture.h"
#include "languages/ui_text.h"
#include "core/kdCore/header_profile/profile_cell.h"
#include "shell/dialogs/calendar/sharing/contact_picker/contact_picker.h"
#include "shell/dialogs/calendar/sharing/permission_menu.h"
#include "shell/dialogs/calendar/sharing/sharing_dialog.h"
#include "shell/dialogs/calendar/sharing/sharing_texts.h"
#include "testing/fake_calendar/fake_calendar_access.h"
#include "testing/fake_calendar/fake_relationships.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {
namespace {

namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using namespace std::chrono_literals;
using tavik::testing::FakeAccessGrant;

// The calendar as the fake service holds it ...
tavik::testing::FakeTexts team_row() {
  // Positional texts with the same id, kind, owner, name, colour and role as team_calendar()
  // below. Change both together, or service and shell describe different calendars.
  return {"cal", "", "", "user", "u1", "Team", "", "#8E24AA", "", "", "", "", "", "", "", "owner"};
}

// ... and as the shell lists it.
core::horlane::Calendar team_calendar(std::string name = "Team") {
  core::horlane::Calendar calendar;
  calendar.id = "cal";
  calendar.kind = "user";
  calendar.owner = "u1";
  calendar.name = std::move(name);
  calendar.colour = "#8E24AA";
  calendar.role = "owner";
  return calendar;
}

// Fixture with one calendar, three contacts and two direct grants. The fakes are filled directly
// and not through requests, so the request log starts empty.
class SharingDialog : public core::horlane::testing::ServiceClientFixture {
 protected:
  void SetUp() override {
    ServiceClientFixture::SetUp();
    // Icons are registered before any test builds a dialog that draws them.
    ASSERT_TRUE(qim_app_shared::app_icons::register_app_icons());
    relationships.edit([](auto& m) {
      for (const char* id : {"a", "b", "c"}) {
        m.add_person({id, std::string("Person ") + id, id, "", "", "", ""});
        m.connect("u1", id);
      }
    });
    access.set_calendar("cal", "u1", team_row());
    // Profiles say "Profile a" where contacts say "Person a", so a test can tell from the text
    // which source a row took its name from.
    access.set_profiles([](const std::string& id) { return tavik::testing::FakeTexts{id, "Profile " + id}; });
    access.add_grant("cal", {"writer", "user", "a", "direct"});
    access.add_grant("cal", {"reader", "user", "b", "direct"});
    auto cache = lists->get();
    lists->set(cache);
  }
  void TearDown() override {
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(20s));
    // The overlay is released after the tasks have ended, as a running task may still belong to an
    // open dialog, and before the base fixture goes.
    rt::overlay_runtime_release(overlay);
    ServiceClientFixture::TearDown();
  }
  // Two rounds of build and layout, so that content depending on the layout of the first round is
  // in place after the second.
  void frame() {
    for (int i = 0; i < 2; ++i) {
      rt::overlay_build_frame(overlay, *c);
      vc::controller_ensure_layout(*c);
    }
  }
  // Finished tasks change the model; the frame afterwards carries that into the widgets that
  // texts() reads.
  void settle() {
    ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(20s));
    frame();
  }
  // Walks the widget tree of every open overlay, so a text present in two tabs or two dialogs is
  // returned twice. Widgets of another type give a null cast and are skipped.
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const auto& entry : overlay.runtime->entries) {
      std::vector<vc::WidgetId> ids;
      vc::controller_collect_subtree(*c, entry.root, ids);
      for (auto id : ids) {
        if (auto* t = vc::controller_widget_as<vw::vantrel_text::VantrelText>(*c, id)) out.push_back(t->text);
      }
    }
    return out;
  }
  // Compares whole texts: "Team renamed" does not count as showing "Team".
  bool shows(const std::string& text) {
    const auto all = texts();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  // Reads what the service holds, not what the dialog shows, as for example "a=writer".
  std::vector<std::string> grants() {
    std::vector<std::string> out;
    for (const auto& g : access.grants("cal")) out.push_back(g.subject + "=" + g.permission);
    return out;
  }

  tavik::testing::FakeRelationships relationships{service};
  tavik::testing::FakeCalendarAccess access{service};
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({1000, 900, 1});
  rt::OverlayHandle overlay = rt::overlay_runtime_new();
  CalendarListsCell lists = month::make_cell<month::CalendarListCache>();
};

TEST_F(SharingDialog, SignedOutShowsOnlyTheMessageAndSendsNothing) {
  {
    auto guard = core::kd_core::client_state_lock();
    core::kd_core::client_sign_out_local(guard.session());
  }
  // No context comes back, yet an overlay entry is still opened to carry the message.
  EXPECT_FALSE(sharing_dialog_open(team_calendar(), overlay, lists).has_value());
  frame();
  EXPECT_TRUE(shows(languages::ui_text(texts::sharing::you_must_be_signed)));
  EXPECT_EQ(overlay.runtime->entries.size(), 1u);
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(SharingDialog, HeaderReadsNameColourRoleAndOwner) {
  struct Case {
    const char* name;
    core::horlane::Calendar calendar;
    std::string title;
    bool white;
    bool group_icon;
  };
  // Copies the owned calendar and replaces the one field named by the member pointer, so each case
  // differs from the first in a single respect.
  auto with = [](std::string core::horlane::Calendar::*field, std::string value) {
    auto calendar = team_calendar();
    calendar.*field = std::move(value);
    return calendar;
  };
  using Calendar = core::horlane::Calendar;
  // No colour and no role: the swatch falls back to white and, as the user is not known to be the
  // owner, the group icon appears.
  Calendar bare;
  bare.id = "cal";
  bare.name = "Team";
  const Case cases[] = {
      {"owned calendar", team_calendar(), "Team", false, false},
      {"blank name", with(&Calendar::name, "  "), languages::ui_text(texts::sharing::untitled_calendar), false, false},
      {"unreadable colour", with(&Calendar::colour, "#12"), "Team", true, false},
      {"owner in any case with spaces", with(&Calendar::role, " OWNER "), "Team", false, false},
      {"shared with the user", with(&Calendar::role, "writer"), "Team", false, true},
      {"only an id and a name", bare, "Team", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto h = sharing_header(c.calendar, "Ada");
    EXPECT_EQ(h.name, c.title);
    // White is the fallback for a colour that cannot be read: "#12" has too few digits, while
    // "#8E24AA" gives a real colour.
    EXPECT_EQ(h.swatch == (std::array<float, 4>{1, 1, 1, 1}), c.white);
    EXPECT_EQ(h.group_icon, c.group_icon);
  }
  // The key has to change with the calendar's name and with the owner's name, otherwise a changed
  // header could not be told from an unchanged one.
  EXPECT_NE(sharing_header_key(team_calendar(), "Ada"), sharing_header_key(with(&Calendar::name, "Renamed"), "Ada"));
  EXPECT_NE(sharing_header_key(team_calendar(), "Ada"), sharing_header_key(team_calendar(), "Grace"));
}

// The owner column holds a user id, which tells a reader nothing: the owner
// is named by whoever the dialog knows by that id, else by a plain word.
TEST_F(SharingDialog, TheOwnerIsNamedNeverShownByTheirId) {
  auto owned_by = [](std::string owner, std::string kind = "user") {
    auto calendar = team_calendar();
    calendar.owner = std::move(owner);
    calendar.kind = std::move(kind);
    return calendar;
  };
  auto with_owner_name = owned_by("u1");
  // A name on the calendar itself wins over the lookup by id: the owner is "u1", known as Ada
  // Lovelace, but the trimmed "Grace" is expected.
  with_owner_name.owner_name = " Grace ";
  // The signed-in user's id and name, then the contacts. "b" has a blank name, which must lead to
  // the plain word and not to an empty owner.
  const KnownPeople people{"u1", "Ada Lovelace", {{{"a", "Person a"}}, {{"b", " "}}}};
  const std::string unknown = ui_text(texts::program::unknown_owner);
  struct Case {
    const char* name;
    core::horlane::Calendar calendar;
    KnownPeople people;
    std::string owner;
  } cases[] = {
      {"the calendar names its owner", with_owner_name, people, "Grace"},
      {"the user's own calendar", owned_by(" u1 "), people, "Ada Lovelace"},
      {"own, before the profile is known", owned_by("u1"), KnownPeople{"u1", "", {}}, unknown},
      {"a contact's calendar", owned_by("a"), people, "Person a"},
      {"a contact's group calendar", owned_by("a", "Group"), people, "Person a [Group]"},
      {"a contact without a name", owned_by("b"), people, unknown},
      {"someone unknown", owned_by("7985575a-0000"), people, unknown},
      {"no owner at all", owned_by(""), people, unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Ids are trimmed before matching, so " u1 " is the user's own. A group calendar adds its
    // kind: owner "a" gives "Person a [Group]".
    EXPECT_EQ(sharing_owner_name(c.calendar, c.people), c.owner);
  }

  // In the dialog: the signed-in user's own calendar by their profile's
  // name, a contact's once the contacts have loaded.
  auto profile = std::make_shared<core::kd_core::ProfileCell>();
  profile->set_cached_profile(core::kd_core::CachedProfile{"u1", "Ada Lovelace", "ada"});
  const std::string owner = languages::ui_text(texts::sharing::owner) + ": ";
  auto own = sharing_dialog_open(team_calendar(), overlay, lists, profile);
  ASSERT_TRUE(own.has_value());
  settle();
  EXPECT_TRUE(shows(owner + "Ada Lovelace"));
  EXPECT_FALSE(shows(owner + "u1"));
  // Closes the first dialog so that its owner line is no longer among the texts checked for the
  // second.
  rt::overlay_close(overlay, overlay.runtime->entries.back().id);
  frame();

  auto shared = owned_by("a");
  shared.role = "writer";
  ASSERT_TRUE(sharing_dialog_open(shared, overlay, lists, profile).has_value());
  settle();
  EXPECT_TRUE(shows(owner + "Person a"));
  EXPECT_FALSE(shows(owner + "a"));
}

TEST_F(SharingDialog, LoadsShowsStagesAndSavesOneBatch) {
  auto context = sharing_dialog_open(team_calendar(), overlay, lists);
  ASSERT_TRUE(context.has_value());
  settle();
  // Share tab: the loaded grants by their profile names; Current tab: by contact name.
  EXPECT_TRUE(shows("Profile a"));
  EXPECT_TRUE(shows("Profile b"));
  EXPECT_TRUE(shows("Person a"));
  EXPECT_TRUE(shows(sharing_permission_line("writer")));
  // The request names the calendar and restricts the list to direct grants for users, from offset
  // 0 with a page size of 50.
  EXPECT_EQ(service.requests("HAPI_ListCalendarAccess").back().p3,
            (std::vector<std::string>{"cal", "", "user", "", "", "", "direct", "", "", "0", "50"}));

  // Nothing is staged, so this ends in a notice without a request; a frame is enough to show it.
  sharing_start_apply(*context);
  frame();
  EXPECT_TRUE(shows(languages::ui_text(texts::sharing::no_access_changes_to)));
  EXPECT_TRUE(service.requests("HAPI_BatchApplyCalendarAccess").empty());

  {
    // The lock ends with the block, because the staging calls below work on the same model through
    // the context.
    std::lock_guard lock(context->model->mutex);
    auto& m = context->model->state;
    // Contacts come in the order a, b, c, so index 2 is "c". It joins as a reader and the next
    // call raises it to writer.
    sharing_add_contacts(m, {m.snapshot->accepted_contacts[2]});
  }
  sharing_stage_row_change(*context, "c", "writer");
  sharing_stage_row_change(*context, "b", std::nullopt);
  frame();
  EXPECT_TRUE(shows("Person c"));
  EXPECT_FALSE(shows("Profile b"));

  sharing_start_apply(*context);
  // Edits while the batch runs would be replaced by its reload: they are refused.
  sharing_stage_row_change(*context, "a", std::nullopt);
  settle();
  const auto batches = service.requests("HAPI_BatchApplyCalendarAccess");
  ASSERT_EQ(batches.size(), 1u);
  // Revokes come before grants. A revoke has four texts, a grant a fifth one with the permission;
  // "a" is missing because it did not change.
  EXPECT_EQ(batches[0].p4, (tavik::testing::FakeRows{{"revoke", "user", "b", ""}, {"grant", "user", "c", "", "writer"}}));
  EXPECT_EQ(grants(), (std::vector<std::string>{"a=writer", "c=writer"}));
  EXPECT_TRUE(shows(languages::ui_text(texts::sharing::calendar_access_saved)));
  // The reload after saving names "c" by its profile; while only staged, its row used the contact
  // name.
  EXPECT_TRUE(shows("Profile c"));
  ASSERT_TRUE(lists->get().lists.has_value());
  ASSERT_EQ(service.shared_calendars("c").size(), 1u);
}

TEST_F(SharingDialog, FurtherSharedUsersLoadOnlyWhileSomeAreMissing) {
  // 49 more grants on top of the fixture's two make 51, one more than a page holds.
  for (int i = 0; i < 49; ++i) access.add_grant("cal", {"reader", "user", "x" + std::to_string(100 + i), "direct"});
  auto context = sharing_dialog_open(team_calendar(), overlay, lists);
  settle();
  const auto listed = service.requests("HAPI_ListCalendarAccess").size();
  sharing_start_more(*context);  // 50 loaded, 51 counted
  settle();
  ASSERT_EQ(service.requests("HAPI_ListCalendarAccess").size(), listed + 1);
  // Text 9 is the offset, equal to the 50 entries already loaded.
  EXPECT_EQ(service.requests("HAPI_ListCalendarAccess").back().p3[9], "50");
  {
    std::lock_guard lock(context->model->mutex);
    EXPECT_EQ(context->model->state.rows.size(), 51u);
  }
  // 51 of 51 are loaded, so this call must send nothing.
  sharing_start_more(*context);
  settle();
  EXPECT_EQ(service.requests("HAPI_ListCalendarAccess").size(), listed + 1);
}

TEST_F(SharingDialog, ASavedBatchWhoseReloadFailsSaysSoAndLoadsAgain) {
  auto context = sharing_dialog_open(team_calendar(), overlay, lists);
  settle();
  sharing_stage_row_change(*context, "a", std::nullopt);
  // Queued after the first load has finished, so the failure hits the reload that follows the save
  // and not the opening of the dialog.
  service.queue_reply("HAPI_ListCalendarAccess",
                      tavik::testing::FakeEnvelope::failure("HAPI_ListCalendarAccess", "999999"), 500);
  sharing_start_apply(*context);
  settle();
  std::string notice;
  {
    std::lock_guard lock(context->model->mutex);
    notice = context->model->state.notice;
  }
  // rfind with position 0 can match only at the very start, so this checks that the notice begins
  // with the saved text. The next check wants more text after it.
  EXPECT_EQ(notice.rfind(languages::ui_text(texts::sharing::calendar_access_saved), 0), 0u) << notice;
  EXPECT_GT(notice.size(), languages::ui_text(texts::sharing::calendar_access_saved).size());
  settle();  // the load that follows
  // The queued failure is used up by now, so the later load succeeds and the rows match the
  // service: "a" is gone and "b" remains.
  std::lock_guard lock(context->model->mutex);
  ASSERT_EQ(context->model->state.rows.size(), 1u);
  EXPECT_EQ(context->model->state.rows[0].subject_id, "b");
  EXPECT_EQ(grants(), (std::vector<std::string>{"b=reader"}));
}

TEST_F(SharingDialog, AFailedLoadSaysWhyInASentenceWithoutTheServicesWords) {
  // Must be queued before the dialog opens, as opening starts the load. Status 503 maps to the
  // Unavailable cause, whose sentence becomes the notice.
  service.queue_http("HAPI_ListCalendarAccess", tavik::testing::HttpReply{503, "<html>busy</html>", "text/html", {}});
  auto context = sharing_dialog_open(team_calendar(), overlay, lists);
  settle();
  // Taken after settle(): holding the model's mutex while waiting would block the tasks that need
  // it.
  std::lock_guard lock(context->model->mutex);
  EXPECT_EQ(context->model->state.notice,
            core::kd_sockets::failure_cause_text(core::kd_sockets::FailureCause::Unavailable));
  EXPECT_EQ(context->model->state.notice.find("HAPI_"), std::string::npos);
}

TEST_F(SharingDialog, SavingSignedOutSendsNothingAndSaysWhy) {
  auto context = sharing_dialog_open(team_calendar(), overlay, lists);
  settle();
  sharing_stage_row_change(*context, "a", std::nullopt);
  {
    auto guard = core::kd_core::client_state_lock();
    core::kd_core::client_sign_out_local(guard.session());
  }
  // The session is checked again when saving, so a dialog opened while signed in does not send its
  // staged removal.
  sharing_start_apply(*context);
  frame();
  EXPECT_TRUE(shows(languages::ui_text(texts::sharing::you_must_be_signed)));
  EXPECT_TRUE(service.requests("HAPI_BatchApplyCalendarAccess").empty());
}

TEST_F(SharingDialog, TheHeaderFollowsARenameOnTheNextFrame) {
  auto context = sharing_dialog_open(team_calendar(), overlay, lists);
  settle();
  ASSERT_TRUE(shows("Team"));
  auto cache = lists->get();
  // Replaces the cached lists with ones holding the same id under a new name. No task is involved:
  // the dialog picks the change up while the frame is built.
  cache.lists = core::horlane::CalendarLists{};
  cache.lists->own.push_back(team_calendar("Team renamed"));
  lists->set(cache);
  frame();
  EXPECT_TRUE(shows("Team renamed"));
  EXPECT_FALSE(shows("Team"));
}

TEST_F(SharingDialog, AnIdleDialogTouchesNothingAndAPermissionChangeOnlyItsLine) {
  auto context = sharing_dialog_open(team_calendar(), overlay, lists);
  settle();
  frame();
  // Both flags are cleared after the dialog has settled, so a flag set afterwards comes from the
  // single build that follows.
  c->layout_dirty = c->scene_dirty = false;
  rt::overlay_build_frame(overlay, *c);
  EXPECT_FALSE(c->layout_dirty);
  EXPECT_FALSE(c->scene_dirty);

  auto count = [this](const std::string& text) {
    const auto all = texts();
    return std::count(all.begin(), all.end(), text);
  };
  // The Current tab keeps showing what was loaded; only the Share row changes.
  const auto readers = count(sharing_permission_line("reader"));
  sharing_stage_row_change(*context, "b", "admin");
  rt::overlay_build_frame(overlay, *c);
  EXPECT_EQ(count(sharing_permission_line("admin")), 1);
  EXPECT_EQ(count(sharing_permission_line("reader")), readers - 1);
}

TEST_F(SharingDialog, ARowsMoreButtonOpensItsMenuAndAChoiceStagesIt) {
  auto context = sharing_dialog_open(team_calendar(), overlay, lists);
  settle();
  std::vector<vw::vantrel_button::VantrelButton*> more;
  for (const auto& entry : overlay.runtime->entries) {
    std::vector<vc::WidgetId> ids;
    vc::controller_collect_subtree(*c, entry.root, ids);
    for (auto id : ids) {
      auto* b = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(*c, id);
      // The rows' more buttons are told apart by having a tap handler but no label; two grants
      // give two of them.
      if (b && b->label.empty() && b->on_tap) more.push_back(b);
    }
  }
  ASSERT_EQ(more.size(), 2u);
  const auto open = overlay.runtime->entries.size();
  // The pointers come from the frame just built and are used before the next frame, which may
  // replace widgets.
  more[1]->on_tap({});
  frame();
  ASSERT_EQ(overlay.runtime->entries.size(), open + 1);
  std::vector<std::string> labels;
  std::vector<vc::WidgetId> ids;
  vc::controller_collect_subtree(*c, overlay.runtime->entries.back().root, ids);
  for (auto id : ids) {
    if (auto* b = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(*c, id)) labels.push_back(b->label);
  }
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Unshare"), labels.end());
}

TEST_F(SharingDialog, PermissionMenuMarksTheRowsLevel) {
  // A default context is enough, since the menu takes its mark from the row passed in.
  SharingDialogContext context;
  struct Case {
    const char* permission;
    std::optional<std::size_t> marked;
  };
  const float r = std::max(qim::vantrel_theme::theme().row_height, 1.0f);
  for (const auto& c : {Case{" ADMIN ", 0}, Case{"writer", 1}, Case{"owner", std::nullopt}, Case{"", std::nullopt}}) {
    SCOPED_TRACE(c.permission);
    const auto shown = sharing_permission_menu(context, AccessRow{"a", c.permission, std::nullopt});
    EXPECT_EQ(shown.width, 184);
    // Five rows plus 56: a row height of 1, the lower bound used above, would give 61.
    EXPECT_EQ(shown.height, 5 * r + 56);
    std::vector<std::string> labels;
    std::optional<std::size_t> marked;
    for (std::size_t i = 0; i < shown.menu.items.size(); ++i) {
      if (const auto* item = std::get_if<qim::vantrel_overlay::menu::MenuActionItem>(&shown.menu.items[i])) {
        labels.push_back(item->label);
        // The index counts all menu items, including those that are not actions, and Admin and
        // Writer must sit at 0 and 1 of that list.
        if (item->toggled) marked = i;
      }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Admin", "Writer", "Reader", "Free/Busy", "Unshare"}));
    EXPECT_EQ(marked, c.marked);
    // The label falls back to Reader for "owner" and for an empty permission, although the menu
    // marks no level for either.
    EXPECT_EQ(sharing_permission_label(c.permission), c.marked == 0 ? "Admin" : c.marked == 1 ? "Writer" : "Reader");
  }
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
