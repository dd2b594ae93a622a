// An accepted contact's row tapped where a person taps it, through the
// controller's hit testing: the peer profile page is asked for.

#include <gtest/gtest.h>

#include "pages/contacts_view/peer_profile_opener.h"
#include "pages/contacts_view/tests/contacts_page_fixture.h"
#include "vantrel_controller/pointer.h"

namespace qim_app_shared::pages::contacts::testing {
namespace {

TEST_F(ContactsPageTest, TappingAContactsNameOrPictureOpensTheirPeerProfile) {
  show_loaded();
  const WidgetId row = row_with(views.contacts_list, "Abby Bo");
  const auto& rect = vc::controller_entry(c(), row)->arranged_rect;
  const float left = rect.x - rect.width / 2;
  // The picture near the left edge, then the name a little right of it.
  for (const float across : {0.05f, 0.3f}) {
    SCOPED_TRACE(across);
    (void)peer_profile_request_take();
    ui_common::host_command_take_all(*shell);
    // Device units, as taps arrive; a little above the row's middle line.
    const vc::Point point{left + rect.width * across, rect.y + rect.height * 0.25f};
    vc::controller_dispatch_tap(c(), point);
    EXPECT_EQ(ui_common::host_command_take_all(*shell),
              (std::deque<ui_common::HostCommand>{{ui_common::HostCommandKind::GoToPage, ui_common::PageKind::PeerProfile, {}}}));
    EXPECT_EQ(peer_profile_request_take().value_or(PeerProfileRequest{}).at(0), "bo");
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::contacts::testing
