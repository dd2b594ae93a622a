// The host drives the posts page and the peer profile page only while they
// are shown, and stays idle once their loads were applied.

#include <gtest/gtest.h>

#include "app_icons/app_icons.h"
#include "core/kdSockets/backend_config.h"
#include "host/host.h"
#include "host/host_features.h"
#include "local_settings/settings_store.h"
#include "pages/profile/tests/profile_fixture.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_profile/fake_peer_profiles.h"
#include "testing/fake_profile/fake_posts.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim_app_shared::host {
namespace {

namespace ks = core::kd_sockets;
using ui_common::HostCommandKind;
using ui_common::PageKind;

// Runs a Host against fakes that answer from the fixture's local server and record the requests
// they receive. A test queues a page with show, lets settle run frames and background tasks until
// the host is idle, then compares the recorded requests.
class PeerPostsHostTest : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    ks::transport_set_backend_config(
        std::make_shared<const ks::BackendConfig>(ks::BackendConfig{server().base_url(), std::chrono::seconds(10)}));
    posts = std::make_unique<tavik::testing::FakePosts>(server());
    peers = std::make_unique<tavik::testing::FakePeerProfiles>(server());
    tavik::testing::FakePeer bo;
    bo.display_name = "Bo";
    bo.banner = pages::profile::test_png(30, 10, 80);
    peers->set_peer("u-bo", bo);
    local_settings::forget_cached_local_settings();
    ASSERT_TRUE(qim_app_shared::app_icons::register_app_icons());
    host = std::make_unique<Host>(rt::WindowFrameMode::Frameless);
    host->attach_services(nullptr);
    host->build_views(*controller, nullptr);
    sign_in();
  }
  void TearDown() override {
    // Tasks spawned by the frames may still be running; they are waited for while the host and the
    // fakes' server still exist.
    ks::wait_for_spawned_tasks(std::chrono::seconds(10));
    host.reset();
    ClientServicesTest::TearDown();
  }
  void frame() {
    const rt::HostFrameInput window{.viewport_width = 1000, .viewport_height = 800};
    // A frame can ask for new views; they are built at once and a second frame runs on them, so
    // the caller does not have to handle the rebuild.
    if (host->frame(*controller, nullptr, window).rebuild_views) {
      host->build_views(*controller, nullptr);
      host->frame(*controller, nullptr, window);
    }
  }
  /// Frames while the host asks for them; how many ran after the first.
  int settle(int most = 200) {
    frame();
    for (int n = 0; n < most; ++n) {
      // Waiting comes before the check because a load that finishes may be what makes the host
      // need another frame. A return of 0 means the first frame was enough.
      ks::wait_for_spawned_tasks(std::chrono::seconds(10));
      if (!host->needs_frame()) return n;
      frame();
    }
    ADD_FAILURE() << "the host kept asking for frames";
    return most;
  }
  void show(PageKind page) {
    // Queues the command; a later frame acts on it, so tests call settle after show.
    ui_common::host_command_push(*host->shell_state(), {HostCommandKind::GoToPage, page, {}});
  }
  std::string status(std::size_t feed) {
    // The returned copy is made while the status mutex is held, so the caller needs no lock.
    std::lock_guard lock(host->features().profile_posts.posts().status->mutex);
    return host->features().profile_posts.posts().status->status[feed];
  }
  std::unique_ptr<vc::VantrelController> controller = vc::controller_new({1000, 800, 1});
  std::unique_ptr<tavik::testing::FakePosts> posts;
  std::unique_ptr<tavik::testing::FakePeerProfiles> peers;
  std::unique_ptr<Host> host;
};

TEST_F(PeerPostsHostTest, ThePostsPageLoadsBothFeedsOnceAndThenRests) {
  settle();
  EXPECT_TRUE(posts->requests("API_PostsListAll").empty());
  show(PageKind::Posts);
  settle();
  // One request with the texts 0 and 20 matches the status below, 20 of 45 posts: the other 25 are
  // not fetched unasked.
  EXPECT_EQ(posts->requests("API_PostsListAll"), (std::vector<tavik::testing::FakeTexts>{{"0", "20"}}));
  EXPECT_EQ(posts->requests("API_PostsListFollowing").size(), 1u);
  EXPECT_EQ(status(0), "Loaded 20/45 posts.");
  EXPECT_FALSE(host->needs_frame());
  // Leaving and coming back keeps what was loaded.
  show(PageKind::CalendarMonth);
  settle();
  show(PageKind::Posts);
  settle();
  EXPECT_EQ(posts->requests("API_PostsListAll").size(), 1u);
}

// The chosen peer is set before the page is shown, and a second visit with the same peer must
// leave the request count at one.
TEST_F(PeerPostsHostTest, AChosenContactsProfileLoadsOncePerPeer) {
  *host->features().profile_posts.peer_profile().selected = pages::peer_profile::PeerProfileRequest{"u-bo", "Bo", "", "", "", ""};
  show(PageKind::PeerProfile);
  settle();
  EXPECT_EQ(peers->requests(), (std::vector<tavik::testing::FakeTexts>{{"u-bo"}}));
  const auto snap = pages::peer_profile::peer_profile_snapshot(*host->features().profile_posts.peer_profile().state);
  ASSERT_TRUE(snap.profile);
  // The banner given to the fake in SetUp has arrived as an image, so settle also covered that
  // load.
  EXPECT_TRUE(snap.profile->banner_image);
  EXPECT_FALSE(host->needs_frame());
  show(PageKind::CalendarMonth);
  settle();
  show(PageKind::PeerProfile);
  settle();
  EXPECT_EQ(peers->requests().size(), 1u);
}

}  // namespace
}  // namespace qim_app_shared::host
