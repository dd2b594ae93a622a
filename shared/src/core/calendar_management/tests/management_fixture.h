#pragma once
// The calendar client wired to the loopback calendar service with its
// calendar management operations, the directory lookup answered by the same
// service, and every task waited for before the fixture ends.

#include <chrono>
#include <memory>

#include "core/horlane/tests/client_fixture.h"
#include "core/kdSockets/backend_config.h"
#include "testing/fake_calendar/fake_calendar_management.h"

namespace qim_app_shared::core::calendar_management::testing {

class ManagementFixture : public horlane::testing::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    tavik::testing::install_fake_calendar_management(service);
    auto config = std::make_shared<kd_sockets::BackendConfig>();
    config->base_url = service.base_url();
    config->timeout = std::chrono::seconds(10);
    kd_sockets::transport_set_backend_config(config);
    kd_sockets::set_service_addresses({service.base_url(), service.base_url(), service.base_url()});
  }
  void TearDown() override {
    kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10));
    ClientFixture::TearDown();
  }
};

}  // namespace qim_app_shared::core::calendar_management::testing
