#pragma once
// A signed-in account against the loopback identity and profile fakes,
// with the profile page's handles and a small real picture and banner.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/runtime_services.h"
#include "pages/profile/profile_handles.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_identity.h"
#include "testing/fake_profile/fake_own_profile.h"
#include "vantrel_image_processing/image_encode.h"

namespace qim_app_shared::pages::profile {

/// A `width` × `height` PNG of one colour.
inline std::string test_png(std::uint32_t width, std::uint32_t height, std::uint8_t red) {
  std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4, 255);
  for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red;
  auto png = qim::vantrel_image_processing::encode_png(rgba, width, height);
  return std::string(png->begin(), png->end());
}

class ProfileTest : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    identity = std::make_unique<tavik::testing::FakeIdentity>(server());
    profiles = std::make_unique<tavik::testing::FakeOwnProfileService>(server());
    user = identity->add_account("p@b.c", "pw", "pending_public_identity");
    auto outcome = core::kd_core::native_auth::password_sign_in("p@b.c", "pw", false);
    ASSERT_TRUE(outcome) << outcome.error().message;
    // An account whose services are connected: the profile service takes
    // the calendar session's token.
    {
      auto guard = core::kd_core::client_state_lock();
      guard->session_token = "calendar-token";
      guard->account_state = "active";
      if (guard->checkpoint) guard->checkpoint->account_state = "active";
    }
    set_identity("ada", "Ada Lovelace");
    tavik::testing::FakeOwnProfile p;
    p.handle = "ada";
    p.display_name = "Ada Lovelace";
    p.headline = "Analyst";
    p.public_email = "ada@example.org";
    p.telephone = "+44 1";
    p.website = "https://ada.example";
    p.description = "Notes on the engine";
    p.picture = test_png(8, 8, 200);
    p.banner = test_png(32, 8, 20);
    p.banner_anchor_y = "0.25";
    profiles->set_profile(user, p);
    handles.overlay = qim::vantrel_overlay::runtime::overlay_runtime_new();
  }
  void TearDown() override {
    ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
    qim::vantrel_overlay::runtime::overlay_runtime_release(handles.overlay);
    ClientServicesTest::TearDown();
  }
  /// The account's public identity; an empty handle leaves it pending.
  void set_identity(const std::string& handle, const std::string& name) {
    identity->update_account(user, [&](tavik::testing::FakeIdentityAccount& a) {
      a.handle = handle;
      a.display_name = name;
      a.state = handle.empty() ? "pending_public_identity" : "active";
    });
  }
  /// Waits for the profile slot's task and returns whether a result waits.
  bool settle() {
    core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10));
    return handles.slot->has_result();
  }
  std::size_t dialogs_queued() {
    std::lock_guard lock(handles.overlay.runtime->mutex);
    return handles.overlay.runtime->commands.size();
  }
  std::unique_ptr<tavik::testing::FakeIdentity> identity;
  std::unique_ptr<tavik::testing::FakeOwnProfileService> profiles;
  std::string user;
  ProfileHandles handles;
};

}  // namespace qim_app_shared::pages::profile
