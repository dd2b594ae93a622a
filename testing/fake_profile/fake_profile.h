#pragma once
// The profile service for header tests. Requests must carry a user and a
// session token (p1 and p2); each user has a name, a handle and a picture
// address.

#include <memory>
#include <string>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/fake_services/fake_server.h"

namespace tavik::testing {

struct FakeProfile {
  std::string name;
  std::string handle;
  std::string picture_url;
  std::string picture_token;
};

class FakeProfileService {
 public:
  explicit FakeProfileService(FakeServer& server);
  void set_profile(const std::string& user_uuid, FakeProfile profile);
  /// The next request of `operation` is answered "Fail".
  void fail_next(const std::string& operation);

 private:
  struct Impl;
  std::shared_ptr<Impl> m_impl;
};

}  // namespace tavik::testing
