/*
 * Tests the page check on its own, then the whole dialog against a fake service. The helpers build
 * records and replies that agree with themselves, so each refused case can break one rule without
 * tripping another. The dialog tests follow a fixed rhythm: start a load, let the spawned task
 * end, then run a frame, because a reply reaches the dialog's state only in the frame hook.
 * Requests recorded by the service show whether an action sent anything.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "pages/wellbeing/dialog_rows/tests/dialog_fixture.h"
#include "pages/wellbeing_catalogue/catalogue_dialog.h"
#include "pages/wellbeing_catalogue/catalogue_page.h"
#include "wellbeing/controller/tests/manual_executor.h"
#include "testing/fake_calendar/fake_wellbeing.h"
#include "testing/fake_calendar/fake_wellbeing_reads.h"
#include "vantrel_controller/layout.h"

namespace qim_app_shared::pages::wellbeing_catalogue {
namespace {

namespace wb = core::wellbeing;
namespace rt = qim::vantrel_overlay::runtime;
namespace wc = wellbeing_controller;
using nlohmann::json;

constexpr const char* kGeneration = wellbeing::testing::kDialogGeneration;
const std::string kRev(64, 'd');

// Pads the number to twelve digits, so 7 ends in 000000000007. The result is always 36 characters,
// which fits the buffer with its terminator.
std::string uuid_of(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return text;
}

// The uuid and title are put into the JSON unescaped, so they must not contain quotes or
// backslashes.
std::string habit_body(const std::string& uuid, const std::string& title, std::int64_t version = 1) {
  return R"({"uuid":")" + uuid + R"(","title":")" + title +
         R"(","question":"","description":"","colour":"","colour2":"","colour3":"","icon":"",)"
         R"("categories":[],"tags":[],"order":1,"time_of_day":"anytime","start_date":"2025-12-01","version":)" +
         std::to_string(version) + R"(,"created_at_ms":0,"updated_at_ms":0,"deleted":false})";
}

std::string policy_body(const std::string& uuid, const std::string& habit, const std::string& kind) {
  return R"({"uuid":")" + uuid + R"(","habit_uuid":")" + habit +
         R"(","effective_from":"2025-12-01","time_zone":"Europe/Berlin","state":"active",)"
         R"("answer":[")" + kind + R"(","","","","","",[]],"schedule":["fixed","daily",1,[],[],[],0,0,"","",0],)"
         R"("goal":["at_least","1","",true],"checklist":[],"reminders":[],"end":["none","",""],"version":1})";
}

// The uuid and version match those in the body, as the page check demands; cases that need a
// mismatch change one side afterwards.
wb::Record habit_record(int n) {
  return {"habit", uuid_of(n), 1, kRev, false, "", "2025-12-01", habit_body(uuid_of(n), "H" + std::to_string(n))};
}

wb::WellbeingResponse page_of(int habits, bool more = false, std::string cursor = "") {
  wb::WellbeingResponse r;
  r.generation = kGeneration;
  r.has_more = more;
  r.next_cursor = cursor;
  // The section repeats the cursor and holds the opposite of has_more, so the reply agrees with
  // itself. Asking for more without giving a cursor builds a page that is refused.
  r.meta.sections["habits"] = {!more, cursor};
  for (int i = 1; i <= habits; ++i) r.records.push_back(habit_record(i));
  return r;
}

TEST(CataloguePage, PagesThatBreakARuleAreRefusedWhole) {
  struct Case {
    const char* name;
    std::function<void(wb::WellbeingResponse&)> spoil;
    bool accepted;
  };
  // The base page holds exactly twenty habits, the most allowed, so one extra record is enough to
  // break the limit. The repeated habit overwrites another record instead of being added, which
  // keeps the count at twenty and leaves repetition as the only fault.
  const Case cases[] = {
      {"twenty habits", [](wb::WellbeingResponse&) {}, true},
      {"twenty-one habits", [](wb::WellbeingResponse& r) { r.records.push_back(habit_record(21)); }, false},
      {"records of other kinds are skipped",
       [](wb::WellbeingResponse& r) { r.records.push_back({"entry", uuid_of(99), 1, kRev, false, "", "", "{}"}); }, true},
      {"no habits section", [](wb::WellbeingResponse& r) { r.meta.sections.clear(); }, false},
      {"another generation", [](wb::WellbeingResponse& r) { r.generation = "x"; }, false},
      {"more without a cursor",
       [](wb::WellbeingResponse& r) {
         // Both flags change together, so the reply still agrees with its section and only the
         // empty cursor can cause the refusal.
         r.has_more = true;
         r.meta.sections["habits"].complete = false;
       },
       false},
      {"a repeated cursor",
       [](wb::WellbeingResponse& r) {
         r.has_more = true;
         // The same cursor goes into the reply and the section, so the refusal must come from the
         // set of seen cursors.
         r.next_cursor = r.meta.sections["habits"].next_cursor = "seen";
         r.meta.sections["habits"].complete = false;
       },
       false},
      {"a body of another uuid", [](wb::WellbeingResponse& r) { r.records[0].uuid = uuid_of(77); }, false},
      {"a deleted habit", [](wb::WellbeingResponse& r) { r.records[0].deleted = true; }, false},
      {"version 0",
       [](wb::WellbeingResponse& r) {
         // Record and body both say 0; with only one changed, the mismatch would refuse the page
         // before the lower bound was tested.
         r.records[0].version = 0;
         r.records[0].body = habit_body(uuid_of(1), "H1", 0);
       },
       false},
      {"the same habit twice", [](wb::WellbeingResponse& r) { r.records[1] = r.records[0]; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    wb::WellbeingResponse page = page_of(20);
    c.spoil(page);
    auto checked = check_catalogue_page(page, kGeneration, {"seen"});
    EXPECT_EQ(checked.has_value(), c.accepted);
    // A wrongly accepted page has no error to read, and the expectation above does not end the
    // test.
    if (!c.accepted && !checked) {
      EXPECT_EQ(checked.error(), "219910");
    }
  }
}

TEST(CataloguePage, DurationHabitsCanBeTimed) {
  wb::WellbeingResponse page = page_of(2);
  // Both policies point at listed habits and differ in their answer kind, so only the first habit
  // may appear in the set.
  page.records.push_back({"policy", uuid_of(101), 1, kRev, false, uuid_of(1), "2025-12-01",
                          policy_body(uuid_of(101), uuid_of(1), "duration")});
  page.records.push_back({"policy", uuid_of(102), 1, kRev, false, uuid_of(2), "2025-12-01",
                          policy_body(uuid_of(102), uuid_of(2), "boolean")});
  auto checked = check_catalogue_page(page, kGeneration, {});
  ASSERT_TRUE(checked);
  EXPECT_EQ(checked->timer_habits, std::set<std::string>{uuid_of(1)});
}

class CatalogueDialogTest : public wellbeing::testing::WellbeingDialogFixture {
 protected:
  void SetUp() override {
    WellbeingDialogFixture::SetUp();
    // The base set-up must run first, since the reads are built on its service and its fake.
    reads.emplace(service, *fake);
    for (int i = 1; i <= 3; ++i) {
      fake->put_record({"habit", uuid_of(i), "1", kRev, "0", "", "2025-12-01", habit_body(uuid_of(i), "H" + std::to_string(i))});
      fake->put_record({"policy", uuid_of(100 + i), "1", kRev, "0", uuid_of(i), "2025-12-01",
                        policy_body(uuid_of(100 + i), uuid_of(i), "boolean")});
    }
  }
  std::vector<json> listed() {
    std::vector<json> out;
    for (const auto& r : service.requests("HAPI_ListMyWellbeingHabits")) out.push_back(json::parse(r.p3[4]));
    return out;
  }

  std::optional<tavik::testing::FakeWellbeingReads> reads;
};

TEST_F(CatalogueDialogTest, OpensOnTheFirstPageOfAllHabitsAndPagesOnOneRequestAtATime) {
  // The service hands out two habits at a time although the dialog asks for twenty, so three
  // stored habits make two pages.
  reads->set_habit_page_size(2);
  auto dialog = open_habit_catalogue_dialog(overlay, handles);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(20)));
  probe.frame();
  EXPECT_TRUE(probe.shows_label("Manage habits"));
  ASSERT_EQ(listed().size(), 1u);
  // The JSON library keeps object keys sorted, which makes the comparison with a fixed string
  // reliable.
  EXPECT_EQ(listed()[0].dump(), R"({"cursor":"","limit":20,"search":"","status":"all"})");
  ASSERT_TRUE(dialog->state.loaded) << dialog->state.message;
  EXPECT_EQ(dialog->state.habits.size(), 2u);
  EXPECT_TRUE(dialog->state.more);
  EXPECT_TRUE(probe.shows_text("Choose a habit on this page, then Edit. Search starts again from the first page."));

  // From here spawned tasks wait in the executor's queue. The first request is therefore still in
  // flight when the second call comes, and that call must return without queueing anything.
  executor.attach();
  load_habit_catalogue(*dialog, false);
  load_habit_catalogue(*dialog, false);
  EXPECT_EQ(executor.queued(), 1u) << "a second Next page while one loads sends nothing";
  executor.run_all();
  probe.frame();
  ASSERT_EQ(listed().size(), 2u);
  EXPECT_EQ(listed()[1]["cursor"], "h2") << "the first page's cursor";
  // The second page replaces the first, so only the third habit is left.
  EXPECT_EQ(dialog->state.habits.size(), 1u);
  EXPECT_FALSE(dialog->state.more);
  load_habit_catalogue(*dialog, false);
  EXPECT_EQ(dialog->state.message, "Could not load. Refresh to retry. (219900)") << "after the last page";
}

TEST_F(CatalogueDialogTest, TheInstructionWrapsInsideTheDialog) {
  namespace vc = qim::vantrel_controller;
  auto dialog = open_habit_catalogue_dialog(overlay, handles);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(20)));
  probe.frame();
  probe.frame();
  vc::controller_ensure_layout(*probe.c);
  std::vector<vc::WidgetId> ids;
  for (const auto& entry : overlay.runtime->entries) vc::controller_collect_subtree(*probe.c, entry.root, ids);
  const std::string instruction = "Choose a habit on this page, then Edit. Search starts again from the first page.";
  bool found = false;
  for (auto id : ids) {
    auto* text = vc::controller_widget_as<qim::vantrel_widgets::vantrel_text::VantrelText>(*probe.c, id);
    if (!text || text->text != instruction) continue;
    found = true;
    // Arranged rectangles are in device units: 2 across the 1000 by 800 viewport.
    const auto& r = vc::controller_entry(*probe.c, id)->arranged_rect;
    // Half the viewport size turns device units into pixels: a rectangle 1.2 units wide is 600
    // pixels.
    const float width = r.width * 500.0f, height = r.height * 400.0f;
    // Makes sure the text really needs a second line, since otherwise the height check would prove
    // nothing. A missing intrinsic width counts as zero and fails here.
    ASSERT_GT(text->intrinsic_width(probe.c->viewport).value_or(0.0f), width) << "longer than one line of the dialog";
    // The half pixel allows for rounding: with a line height of 20, an arranged height of 39.5
    // still counts as two lines.
    EXPECT_GE(height + 0.5f, 2 * text->line_height) << "the rest of the line would be cut off";
  }
  // Without this the test would pass when no widget carries the instruction.
  EXPECT_TRUE(found);
}

TEST_F(CatalogueDialogTest, ATooLongSearchIsRefusedAndSendsNothing) {
  auto dialog = open_habit_catalogue_dialog(overlay, handles);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(20)));
  probe.frame();
  dialog->state.selected = uuid_of(1);
  std::string search;
  // Each letter takes two bytes, so 241 of them are 482 bytes. Cutting two bytes later leaves 240
  // letters in 480 bytes, which is accepted and shows that the limit counts characters.
  for (int i = 0; i < 241; ++i) search += "\xC3\xA9";
  dialog->state.search = search;
  load_habit_catalogue(*dialog, true);
  EXPECT_EQ(dialog->state.message, "Check the fields, effective date and confirmation.");
  // The one request is the listing sent on opening.
  EXPECT_EQ(listed().size(), 1u);
  EXPECT_EQ(dialog->state.selected, uuid_of(1)) << "the refused search keeps the pick";
  search.resize(search.size() - 2);
  dialog->state.search = search;
  load_habit_catalogue(*dialog, true);
  EXPECT_EQ(dialog->state.message, "");
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(20)));
  ASSERT_EQ(listed().size(), 2u);
  EXPECT_EQ(listed()[1]["search"], search);
}

TEST_F(CatalogueDialogTest, EditOpensTheManageDialogAndTheCatalogueCloses) {
  auto dialog = open_habit_catalogue_dialog(overlay, handles);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(20)));
  probe.frame();
  edit_catalogue_selection(*dialog);
  EXPECT_FALSE(dialog->state.close_requested) << "nothing picked";
  dialog->state.selected = uuid_of(2);
  edit_catalogue_selection(*dialog);
  EXPECT_TRUE(dialog->state.close_requested);
  EXPECT_TRUE(handles.state->state.habit_manage_pending);
  // The edit only asks for the close; the dialog goes away when the frame hook sees the flag.
  probe.frame();
  EXPECT_EQ(probe.open_count(), 0u);
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing_catalogue
