#pragma once
// The contacts engine against the loopback relationships service: real HTTP
// through the framework's network service, pictures over TLS from the same
// fake, and the real signed-in client state. `settle` plays the host's
// frame: it waits for the slot's outcome and applies it.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/backend_config.h"
#include "pages/contacts/contacts_outcome.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_calendar/fake_calendar_service.h"
#include "testing/fake_calendar/fake_relationships.h"
#include "testing/fake_tls/tls_front.h"

namespace qim_app_shared::pages::contacts::testing {

class ContactsTest : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    trust_ca(m_ca.ca_file().string());
    m_tls = std::make_unique<tavik::testing::TlsFront>(service.server().port(), m_ca.issue("localhost", true));
    fake.set_media_base(m_tls->base_url());
    core::kd_sockets::transport_set_backend_config(std::make_shared<const core::kd_sockets::BackendConfig>(
        core::kd_sockets::BackendConfig{service.base_url(), std::chrono::seconds(10)}));
    sign_in_as("ann");
  }
  void TearDown() override {
    ClientServicesTest::TearDown();
    m_tls.reset();
  }

  /// Signs `user` in (login identifier user@example.org, token "tok-" + user).
  void sign_in_as(const std::string& user) {
    service.sign_in(user, "tok-" + user);
    auto guard = core::kd_core::client_state_lock();
    auto& s = guard.session();
    s.primary_login_identifier = user + "@example.org";
    s.email = s.primary_login_identifier;
    s.session_token = "tok-" + user;
    s.user_uuid = user;
    s.account_state = "active";
    s.session_stage = core::kd_core::SessionStage::ServicesReady;
  }

  /// Waits for the running task's outcome, leaving it untaken.
  void wait_for_outcome() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!handles.slot->has_result() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(handles.slot->has_result()) << "no outcome arrived";
  }
  /// Waits for the running task's outcome and applies it as the host does.
  ContactsApplied settle() {
    wait_for_outcome();
    return contacts_take_outcome(handles);
  }

  /// A copy of the page state.
  ContactsPageState state() {
    std::lock_guard lock(handles.page->mutex);
    auto copy = handles.page->state;
    return copy;
  }
  void with_state(const std::function<void(ContactsPageState&)>& change) {
    std::lock_guard lock(handles.page->mutex);
    change(handles.page->state);
  }

  /// The operation names the fake received, oldest first.
  std::vector<std::string> operations_seen() {
    std::vector<std::string> ops;
    for (const auto& request : service.requests()) ops.push_back(request.req);
    return ops;
  }

  tavik::testing::FakeCalendarService service;
  tavik::testing::FakeRelationships fake{service};
  ContactsHandles handles;

 private:
  tavik::testing::TestCertificateAuthority m_ca;
  std::unique_ptr<tavik::testing::TlsFront> m_tls;
};

}  // namespace qim_app_shared::pages::contacts::testing
