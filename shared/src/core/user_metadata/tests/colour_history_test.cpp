#include <gtest/gtest.h>

#include "core/kdCore/session_commit.h"
#include "core/kdCore/signed_in_session.h"
#include "core/user_metadata/colour_history.h"
#include "testing/client_fixtures/client_fixture.h"

namespace qim_app_shared::core::user_metadata {
namespace {

class ColourHistoryStore : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    sign_in();
  }
  void store(const std::string& text) { ASSERT_TRUE(m_storage->write(std::string(kUserMetadataKeyPrefix) + "user-1", text)); }
  std::string stored() { return m_storage->read(std::string(kUserMetadataKeyPrefix) + "user-1").value().value_or(""); }
};

TEST_F(ColourHistoryStore, ReadsTheSanitisedHistoryAndRecordsKeepingOtherMembers) {
  store(R"({"calendar_visibility":{"cal-1":false},)"
        R"("colour_history":["#6195d2"," 527BC1","nope","#6195D2","#3F527C","#BEDCF5","#96C5EE"]})");
  EXPECT_EQ(load_colour_history("user-1"), (ColourHistory{"#6195D2", "#527BC1", "#3F527C", "#BEDCF5"}));

  record_colour("user-1", "#3f527c");
  const ColourHistory want{"#3F527C", "#6195D2", "#527BC1", "#BEDCF5"};
  EXPECT_EQ(load_colour_history("user-1"), want);
  EXPECT_EQ(stored(), R"({"calendar_visibility":{"cal-1":false},)"
                      R"("colour_history":["#3F527C","#6195D2","#527BC1","#BEDCF5"]})");

  record_colour("user-1", "#3F527C");  // already first: unchanged
  EXPECT_EQ(load_colour_history("user-1"), want);
  record_colour("user-1", "not a colour");
  record_colour("user-2", "#000000");  // not the signed-in user
  EXPECT_EQ(load_colour_history("user-1"), want);
  EXPECT_EQ(stored().find("000000"), std::string::npos);
}

TEST_F(ColourHistoryStore, AnUnreadableHistoryShowsNothingAndIsNotOverwritten) {
  const std::string broken = R"({"colour_history":null,"feature_feedback_opened":true})";
  store(broken);
  EXPECT_FALSE(read_colour_history(*m_storage, "user-1"));
  EXPECT_TRUE(load_colour_history("user-1").empty());
  record_colour("user-1", "#6195D2");
  EXPECT_EQ(stored(), broken);
}

TEST_F(ColourHistoryStore, AFirstRecordWritesACompactDocument) {
  store(R"( { "calendar_visibility" : { "c" : false } } )");
  record_colour("user-1", " 6195d2 ");
  EXPECT_EQ(stored(), R"({"calendar_visibility":{"c":false},"colour_history":["#6195D2"]})");
  EXPECT_EQ(load_user_metadata(*m_storage, " ").error().message, "User metadata needs an account");
}

// The cache lasts one sign-in: signed out and in again, the user's history
// is what is stored then, not what this process read before.
TEST_F(ColourHistoryStore, ASignInAgainReadsTheStoredHistoryAgain) {
  store(R"({"colour_history":["#6195D2"]})");
  EXPECT_EQ(load_colour_history("user-1"), ColourHistory{"#6195D2"});
  {
    auto guard = kd_core::client_state_lock();
    kd_core::client_sign_out_local(guard.session());
  }
  store(R"({"colour_history":["#3F527C","#6195D2"]})");
  sign_in();
  EXPECT_EQ(load_colour_history("user-1"), (ColourHistory{"#3F527C", "#6195D2"}));
}

TEST(UserMetadataReader, AcceptsOneObjectOnly) {
  struct Case {
    const char* text;
    bool ok;
  };
  for (const Case& c : {Case{"{}", true}, Case{" {\"a\":[1,{\"b\":2}]}\n", true}, Case{"", false}, Case{"[]", false},
                        Case{"{} x", false}, Case{R"({"colour_history":[],"colour_history":[]})", false},
                        Case{R"({"a":{"b":1,"b":2}})", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_user_metadata(c.text).has_value(), c.ok);
  }
  EXPECT_NE(parse_user_metadata("[]").error().message.find("struct UserMetadata"), std::string::npos);
}

TEST(ColourHex, NormalisesSixDigitsOnly) {
  struct Case {
    const char* text;
    std::optional<std::string> want;
  };
  for (const Case& c : {Case{" 00ff00 ", "#00FF00"}, Case{"#1f7a8c", "#1F7A8C"}, Case{"abc", std::nullopt},
                        Case{"##00ff00", std::nullopt}, Case{"# 00ff00", std::nullopt}, Case{"00ff0g", std::nullopt},
                        Case{"", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(normalise_colour_hex(c.text), c.want);
  }
}

}  // namespace
}  // namespace qim_app_shared::core::user_metadata
