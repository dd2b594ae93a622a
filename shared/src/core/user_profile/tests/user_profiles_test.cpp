#include <gtest/gtest.h>

#include "core/user_profile/user_profiles.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_tls/tls_front.h"

namespace qim_app_shared::core::user_profile {
namespace {

using tavik::testing::HttpReply;
using tavik::testing::TestCertificateAuthority;
using tavik::testing::TlsFront;

class Profiles : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    trust_ca(m_ca.ca_file().string());
    m_tls = std::make_unique<TlsFront>(server().port(), m_ca.issue("localhost", true));
    server().route("/pic", [](const auto&) { return HttpReply{200, "PNGDATA", "image/png", {}}; });
  }
  void TearDown() override {
    m_tls.reset();
    ClientServicesTest::TearDown();
  }
  std::string url(const std::string& path) { return m_tls->base_url() + path; }
  TestCertificateAuthority m_ca;
  std::unique_ptr<TlsFront> m_tls;
};

TEST_F(Profiles, ProfilesFetchPicturesOnlyWhereTheyHaveAnAddress) {
  std::vector<std::string> with_picture(14);
  with_picture[3] = " " + url("/pic") + " ";
  with_picture[10] = "tok";
  std::vector<UserProfileEntry> entries = {
      {UserProfileRecord::from_row({"a", "b"}), {}, std::string("stale")},
      {UserProfileRecord::from_row(with_picture), {}, std::nullopt},
  };
  user_profiles_fetch(entries);
  EXPECT_FALSE(entries[0].picture);
  EXPECT_EQ(entries[1].picture, "PNGDATA");
  EXPECT_EQ(server().request_count(), 1u);
  EXPECT_EQ(server().requests("/pic")[0].header("x-tavik-token"), "tok");
}

}  // namespace
}  // namespace qim_app_shared::core::user_profile
