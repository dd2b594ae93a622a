/*
 * Tests how long the dialog, its built body and its pending results live: cancelling during the
 * load, rebuild triggers, a change of account, frame requests and discarding an unreadable import.
 * Most tests open the dialog through the driver and step it. The rebuild test mounts the body on a
 * bare host widget instead and calls sync_import_dialog_view with widths of its choosing. Results
 * travel through the state's task slot, filled either by a spawned task or by the test itself.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "pages/import_dialog/import_task_registry.h"
#include "pages/import_dialog/import_tasks.h"
#include "pages/import_dialog/tests/dialog_driver.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::import_dialog {
namespace {

namespace rt = test::rt;
namespace vc = test::vc;
namespace vw = test::vw;
namespace ks = core::kd_sockets;
using namespace std::chrono_literals;

class DialogLifecycle : public test::DialogDriver {
 protected:
  /// The body mounted on its own host, stepped at the width the test gives.
  ImportDialogView mount(ImportDialogHandle state) {
    // An empty text widget is enough as a parent, since the body needs just its id. host stays 0
    // until this runs.
    host = vc::controller_insert_widget(*c, std::nullopt, vw::Rect{0, 0, 1, 1}, {},
                                        std::make_unique<vw::vantrel_text::VantrelText>());
    return build_import_dialog_body(std::move(state), overlay, inputs.effects, *c, host);
  }
  // Ids serve as the sign of a rebuild: newly built widgets get new ids, so an equal list means
  // the body was left alone.
  std::vector<vc::WidgetId> body_ids(const ImportDialogView& view) {
    std::vector<vc::WidgetId> ids;
    vc::controller_collect_subtree(*c, view.body, ids);
    return ids;
  }
  vc::WidgetId host = 0;
};

TEST_F(DialogLifecycle, CancellingTheLoadingDialogOpensNothingAndDropsTheLateResult) {
  auto hold = std::make_shared<std::atomic<bool>>(true);
  // While the flag is true the service keeps this reply back, so the load is still running when
  // Cancel is pressed.
  service.server().set_behaviour("HAPI_GetWorkingTimeZone", {.hold = hold});
  auto state = open_import_dialog(inputs);
  ASSERT_NE(state, nullptr);
  // A plain frame, because settle() would wait for the held task and time out.
  frame();
  ASSERT_EQ(open_entries(), 1u);
  EXPECT_TRUE(shows("Loading calendars…"));
  press("Cancel");
  EXPECT_EQ(open_entries(), 0u);
  // Released after the dialog has closed, so the load ends with nobody to take it. The checks
  // below expect the result to be dropped, not parked in the slot.
  hold->store(false);
  settle();
  EXPECT_EQ(open_entries(), 0u);
  EXPECT_FALSE(state->loaded);
  EXPECT_FALSE(state->task_slot->has_result());
  EXPECT_FALSE(import_dialog_needs_frame());
}

TEST_F(DialogLifecycle, TheBodyIsRebuiltOnlyByItsTriggersAndKeepsWhatWasTyped) {
  auto state = open();
  ASSERT_NE(state, nullptr);
  rt::overlay_runtime_release(overlay);  // the dialog's own body is not under test here
  overlay = rt::overlay_runtime_new();
  // The new view has not been built yet; the flag makes the first sync build it.
  state->needs_rebuild = true;
  ImportDialogView view = mount(state);
  sync_import_dialog_view(view, *c, {400.0f, 1, nullptr});
  const auto first = body_ids(view);
  ASSERT_FALSE(first.empty());

  sync_import_dialog_view(view, *c, {400.1f, 1, nullptr});
  EXPECT_EQ(body_ids(view), first) << "a width change of 0.1 rebuilds nothing";

  vw::vantrel_text_input::VantrelTextInput* name = nullptr;
  for (auto id : first) {
    if (auto* input = vc::controller_widget_as<vw::vantrel_text_input::VantrelTextInput>(*c, id); input && !input->multi_line)
      name = input;
  }
  ASSERT_NE(name, nullptr);
  // The text has to reach the state through on_change, because the colour change below replaces
  // this widget. The pointer is not used after that sync; the loop looks the input up again among
  // the new ids.
  name->on_change("Team trips");
  vw::bound_text_set(*state->colour_cells.text, *state->colour_cells.revision, "#33B679");
  sync_import_dialog_view(view, *c, {400.1f, 1, nullptr});
  const auto rebuilt = body_ids(view);
  EXPECT_NE(rebuilt, first) << "a colour change rebuilds the form";
  bool kept = false;
  for (auto id : rebuilt) {
    if (auto* input = vc::controller_widget_as<vw::vantrel_text_input::VantrelTextInput>(*c, id); input && !input->multi_line)
      kept = input->text == "Team trips";
  }
  EXPECT_TRUE(kept);

  // The last build was at 400.1, so this is a step of 0.9, against the 0.1 that was ignored
  // earlier.
  sync_import_dialog_view(view, *c, {401.0f, 1, nullptr});
  EXPECT_NE(body_ids(view), rebuilt) << "a larger width change rebuilds";
}

TEST_F(DialogLifecycle, AnotherAccountClosesBothDialogsAtTheNextFrame) {
  save_ledger(std::optional<std::string>("open"));
  auto state = open();
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(open_entries(), 2u);  // the import dialog and its progress dialog
  sign_in("user-2");
  // One step without settle(): closing must follow from the changed session alone, not from a
  // task's result.
  frame();
  EXPECT_EQ(open_entries(), 0u);
}

TEST_F(DialogLifecycle, AnIdleDialogAsksForNoFramesWhileAnUntakenResultDoes) {
  auto state = open();
  ASSERT_NE(state, nullptr);
  std::atomic<int> requests{0};
  // The hook refers to the local counter, so it is cleared further down, before the counter goes
  // out of scope. The other two counts are compared with values taken once the dialog has settled.
  ks::set_frame_request_hook([&requests] { ++requests; });
  const int wakes = m_wakes.load();
  const auto overlay_requests = overlay.runtime->frame_requests.load();
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(requests.load(), 0);
  EXPECT_EQ(m_wakes.load(), wakes);
  EXPECT_EQ(overlay.runtime->frame_requests.load(), overlay_requests);
  EXPECT_FALSE(import_dialog_needs_frame());

  // Fills the slot without running a task. busy is set by hand, as no launch does it here.
  auto generation = state->task_slot->start("test");
  ASSERT_TRUE(generation);
  state->busy = true;
  state->task_slot->finish(*generation, SourceCalendars{});
  EXPECT_TRUE(import_dialog_needs_frame());
  EXPECT_TRUE(import_dialog_needs_frame()) << "asking again does not take the result";
  frame();
  EXPECT_FALSE(import_dialog_needs_frame());
  ks::set_frame_request_hook({});
  // The test's handle could keep the state alive by itself, so it is given up along with the
  // runtime.
  state.reset();
  rt::overlay_runtime_release(overlay);
  overlay = rt::overlay_runtime_new();
  EXPECT_FALSE(import_dialog_needs_frame()) << "a closed dialog's entry is dropped";
}

TEST_F(DialogLifecycle, AnUnreadableSavedImportCanBeDiscardedAfterConfirming) {
  ASSERT_TRUE(m_storage->write(std::string(calendar_import::kImportLedgerKeyPrefix) + "user-1", "\x01\x02garbage"));
  auto state = open();
  ASSERT_NE(state, nullptr);
  EXPECT_FALSE(state->loaded);
  ASSERT_EQ(open_entries(), 1u);
  EXPECT_TRUE(shows("Import calendar"));
  press("Discard saved import");
  EXPECT_TRUE(shows("The saved import cannot be read, so it can no longer be resumed or cancelled. Discard it? "
                    "Events already copied are kept."));
  // Labels match in full, so this finds the confirmation's button and not "Discard saved import".
  press("Discard");
  settle();
  auto stored = m_storage->read(std::string(calendar_import::kImportLedgerKeyPrefix) + "user-1");
  ASSERT_TRUE(stored);
  // The read itself succeeded, and the empty optional inside it means that the key is gone.
  EXPECT_FALSE(*stored);
  EXPECT_FALSE(widgets<vw::vantrel_dropdown::VantrelDropdown>().empty()) << "the import dialog opened with its form";
  EXPECT_NE(button("Import"), nullptr);
}

}  // namespace
}  // namespace qim_app_shared::pages::import_dialog
