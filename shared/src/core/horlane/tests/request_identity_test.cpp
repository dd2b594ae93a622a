#include "core/horlane/request_identity.h"

#include <gtest/gtest.h>

namespace qim_app_shared::core::horlane {
namespace {

TEST(RequestIdentity, CanonicalBytesAndDigestAreFixed) {
  // Pinned bytes and digest: if either changes, stored unconfirmed changes
  // would no longer be recognised after an upgrade.
  const std::string json = request_identity_json("u1", "e", "HAPI_CreateEvent",
                                                 {"cal", "\"q\\\t\x01\xC3\xA9/"}, {{"r"}});
  EXPECT_EQ(json, "[\"u1\",\"e\",\"HAPI_CreateEvent\",[\"cal\",\"\\\"q\\\\\\t\\u0001\xC3\xA9/\"],[[\"r\"]]]");
  const RequestIdentity id = derive_request_identity(json);
  EXPECT_EQ(id.key, "46eecd65d1c6cf701403f9ff37a66ec92ab7a52c64196373c0e31e80f8875652");
  EXPECT_EQ(id.request_uuid, "46eecd65-d1c6-8f70-9403-f9ff37a66ec9");
}

TEST(RequestIdentity, EveryPartOfTheRequestChangesTheIdentity) {
  const std::string base = request_identity_json("u", "e", "op", {"a", ""}, {{"r"}});
  const std::string variants[] = {
      request_identity_json("v", "e", "op", {"a", ""}, {{"r"}}),
      request_identity_json("u", "f", "op", {"a", ""}, {{"r"}}),
      request_identity_json("u", "e", "oq", {"a", ""}, {{"r"}}),
      request_identity_json("u", "e", "op", {"a", "", ""}, {{"r"}}),
      request_identity_json("u", "e", "op", {"a", ""}, {{"r"}, {}}),
      // Element boundaries are part of the bytes: ["ab"] differs from ["a","b"].
      request_identity_json("u", "e", "op", {"a,\"\""}, {{"r"}}),
  };
  const std::string key = derive_request_identity(base).key;
  for (const auto& v : variants) {
    SCOPED_TRACE(v);
    EXPECT_NE(derive_request_identity(v).key, key);
  }
}

}  // namespace
}  // namespace qim_app_shared::core::horlane
