#pragma once
// The local services in the test's own process, seeded, with both demo
// accounts signed in: Dana, the demo user, and Robin, who shares a calendar
// with her; and their calendar calls over loopback HTTP.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "testing/local_services/local_services.h"
#include "testing/local_services/tests/envelope_post.h"
#include "testing/local_services/tests/test_folder.h"

namespace tavik::testing {

class TwoDemoAccounts : public ::testing::Test {
 protected:
  explicit TwoDemoAccounts(const std::string& folder_prefix) : folder(folder_prefix) {}

  /// Starts the services on the test's database (again, after a stop).
  void start_services(bool deliver_reminders = false) {
    LocalServicesOptions options;
    options.database = (folder.path / "state.sqlite").string();
    options.seed = true;
    options.deliver_reminders = deliver_reminders;
    options.prepare = [](LocalServices& s) {
      s.calendar->sign_in(s.demo->user_uuid, "dana-token");
      s.calendar->sign_in(s.demo->sharer_uuid, "robin-token");
    };
    std::string error;
    services = start_local_services(options, error);
    ASSERT_TRUE(services) << error;
    dana = services->demo->user_uuid;
    robin = services->demo->sharer_uuid;
  }

  /// A calendar operation of `user` (Dana or Robin) with their session.
  EnvelopeReply call(const std::string& user, const std::string& op, FakeTexts p3, FakeRows p4 = {}) {
    FakeEnvelope request;
    request.req = op;
    request.p1 = user;
    request.p2 = user == dana ? "dana-token" : "robin-token";
    request.p3 = std::move(p3);
    request.p4 = std::move(p4);
    return post_envelope(services->base_url() + "/api/horlane/" + op, request);
  }

  TestFolder folder;
  std::unique_ptr<LocalServices> services;
  std::string dana, robin;
};

}  // namespace tavik::testing
