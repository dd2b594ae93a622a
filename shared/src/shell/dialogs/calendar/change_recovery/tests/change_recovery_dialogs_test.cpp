/*
 * Checks who is offered an unconfirmed change and how often: a notice owned by another user is
 * refused and kept, while the signed-in user's own is offered a single time.
 */
#include "shell/dialogs/calendar/change_recovery/change_recovery_dialogs.h"

#include "core/horlane/mutation_journal.h"
#include "core/horlane/tests/client_fixture.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_frame.h"

namespace qim_app_shared::shell::dialogs::calendar::change_recovery {
namespace {

namespace rt = qim::vantrel_overlay::runtime;

class UnconfirmedChange : public core::horlane::testing::ClientFixture {
 protected:
  // Puts a change in the notice as if its connection had broken before the answer came. The
  // request id is the same for each call; owner, operation and fields vary.
  void publish(std::string owner, std::string api, std::vector<std::string> fields) {
    core::horlane::HorlaneMutationRecord record;
    record.owner = std::move(owner);
    record.api = std::move(api);
    record.request_uuid = "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e5f";
    record.fields = std::move(fields);
    core::horlane::publish_unconfirmed_change(record, qim::Error{"connection reset"});
  }
  std::shared_ptr<calendar_month::CalendarContext> context = calendar_month::CalendarContext::create();
  rt::OverlayHandle overlays = rt::overlay_runtime_new();
};

TEST_F(UnconfirmedChange, OnlyTheSignedInUsersChangeIsOfferedAndOnlyOnce) {
  publish("someone-else", "HAPI_DeleteEvent", {"e1"});
  EXPECT_FALSE(event_unconfirmed_change_dialog(context, overlays, std::nullopt));
  EXPECT_TRUE(core::horlane::unconfirmed_change_notice());  // left for its owner

  publish("u1", "HAPI_CreateEvent", {"cal", ""});
  EXPECT_TRUE(event_unconfirmed_change_dialog(context, overlays, std::nullopt));
  // The offer above took the change out of the notice, so nothing is left to show.
  EXPECT_FALSE(event_unconfirmed_change_dialog(context, overlays, std::nullopt));
  auto controller = qim::vantrel_controller::controller_new({800, 600, 1});
  rt::overlay_build_frame(overlays, *controller);
  // One entry after three calls: neither refused call opened a dialog.
  ASSERT_EQ(overlays.runtime->entries.size(), 1u);
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::calendar::change_recovery
