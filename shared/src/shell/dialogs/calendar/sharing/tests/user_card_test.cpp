/*
 * Checks how a user card is built and how its picture is fetched, plus the card description made
 * from an access row. Cards are inserted under a column in a bare controller and then measured
 * through their layout limits. The picture is fetched by a spawned task that shares the card's
 * avatar state under a mutex; request and generation must both still match before a result counts.
 */
#include <gtest/gtest.h>

#include "app_icons/app_icons.h"
#include "core/horlane/tests/client_fixture.h"
#include "shell/dialogs/calendar/sharing/sharing_rows.h"
#include "shell/dialogs/calendar/sharing/user_card.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_overlay/image_box/vantrel_image_box.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {
namespace {

namespace vc = qim::vantrel_controller;
using namespace std::chrono_literals;
using ImageBox = qim::vantrel_widgets::vantrel_image_box::api::VantrelImageBox;

class UserCard : public core::horlane::testing::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_TRUE(qim_app_shared::app_icons::register_app_icons());
    // Cards need a parent widget to be inserted under; this column is the root that the tests use.
    parent = vc::controller_insert_widget(*c, std::nullopt, {}, {},
                                          std::make_unique<qim::vantrel_widgets::vantrel_flex::VantrelColumn>(
                                              qim::vantrel_widgets::vantrel_flex::FlexLayout{}));
  }
  void TearDown() override {
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(20s));
    ClientFixture::TearDown();
  }
  // Reads the maximum size set on a widget. Ask only for a side that has one: the optional is
  // dereferenced unchecked, so the tests read the root's height but not its width.
  float fixed(WidgetId id, bool height) {
    const auto& p = vc::controller_entry(*c, id)->layout_props;
    return *(height ? p.max_height : p.max_width);
  }
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({800, 600, 1});
  WidgetId parent = 0;
};

TEST_F(UserCard, CompactAndRegularMetricsAndTrailingButtons) {
  struct Case {
    bool compact, more;
    std::string trailing;
    float height, avatar;
    TrailingKind kind;
  };
  // Compact cards are 44 high with a 32 avatar, regular ones 80 with 56. The third case shows that
  // a trailing text of spaces counts as none, so no button is built.
  for (const auto& k : {Case{true, true, "", 44, 32, TrailingKind::More}, Case{false, false, "Invite", 80, 56, TrailingKind::Text},
                        Case{true, false, "   ", 44, 32, TrailingKind::None}}) {
    SCOPED_TRACE(k.height);
    UserCardSpec spec{.label = "Ada", .secondary = "line", .trailing = k.trailing, .more_button = k.more, .compact = k.compact};
    const auto card = user_card_build(*c, parent, spec);
    EXPECT_EQ(fixed(card.root, true), k.height);
    EXPECT_EQ(fixed(card.avatar_box, true), k.avatar);
    EXPECT_EQ(fixed(card.avatar_box, false), k.avatar);
    EXPECT_EQ(card.trailing_kind, k.kind);
    EXPECT_EQ(card.trailing_button.has_value(), k.kind != TrailingKind::None);
  }
}

TEST_F(UserCard, AKnownPictureWinsAndAStaleFetchChangesNothing) {
  UserCardSpec spec;
  // These bytes are no image, but having them is enough: the request is dropped and no fetch
  // starts.
  spec.avatar_picture = std::string("not an image");
  spec.avatar_request = media_cdn::cdn_request_new("https://127.0.0.1:1/p.png", "t");
  auto card = user_card_build(*c, parent, spec);
  {
    std::lock_guard lock(card.avatar->mutex);
    EXPECT_FALSE(card.avatar->request.has_value());
    EXPECT_FALSE(card.avatar->loading);
  }
  EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(1s));
  EXPECT_TRUE(service.requests().empty());

  // A card that wants a picture; an older fetch finishing now is ignored.
  UserCardSpec wanting;
  // The request goes to the local machine and is expected to fail, so the test needs no network.
  wanting.avatar_request = media_cdn::cdn_request_new("https://127.0.0.1:1/new.png", "t");
  auto later = user_card_build(*c, parent, wanting);
  const std::uint64_t generation = 1;  // a new card's first request
  // Two outdated fetches run directly. The first has the current generation but another request,
  // the second the right request but generation 0; neither may touch the card.
  user_card_avatar_task(media_cdn::cdn_request_new("https://127.0.0.1:1/old.png", "t"), later.avatar, generation);
  user_card_avatar_task(*wanting.avatar_request, later.avatar, generation - 1);
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(20s));
  std::lock_guard lock(later.avatar->mutex);
  // Only the card's own fetch ended the loading state (failing: no picture).
  EXPECT_EQ(later.avatar->generation, generation + 1);
  EXPECT_FALSE(later.avatar->loading);
  EXPECT_FALSE(later.avatar->picture.has_value());
}

TEST_F(UserCard, RowCardsPreferTheLoadedEntryOverThePickedContact) {
  AccessSnapshot snapshot;
  snapshot.entries.push_back(
      AccessGrant{" Entry Name ", " https://cdn.example/a.png ", " tok ", "reader", "user", "a", "direct"});
  // The contact has a different name and picture from the entry above, so the result shows which
  // of the two was used.
  AccessRow picked{"a", "writer", AcceptedContact{{"a", "Contact Name", "", "https://cdn.example/c.png"}, std::nullopt}};
  auto spec = sharing_row_card_spec(snapshot, picked);
  // The loaded entry wins, and its name, picture address and token are trimmed.
  EXPECT_EQ(spec.label, "Entry Name");
  ASSERT_TRUE(spec.avatar_request.has_value());
  EXPECT_EQ(spec.avatar_request->url, "https://cdn.example/a.png");
  EXPECT_EQ(spec.avatar_request->token, "tok");

  // Without a snapshot the picked contact supplies name and picture, as for a person added but not
  // yet saved.
  spec = sharing_row_card_spec(std::nullopt, picked);
  EXPECT_EQ(spec.label, "Contact Name");
  EXPECT_EQ(spec.avatar_request->url, "https://cdn.example/c.png");
  EXPECT_TRUE(spec.more_button);
  EXPECT_TRUE(spec.compact);

  // With neither entry nor contact the id serves as label, and there is no picture to show or
  // fetch.
  spec = sharing_row_card_spec(std::nullopt, AccessRow{"zed", "reader", std::nullopt});
  EXPECT_EQ(spec.label, "zed");
  EXPECT_FALSE(spec.avatar_request || spec.avatar_picture);
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
