#pragma once

#include <chrono>
#include <memory>

#include "core/horlane/tests/client_fixture.h"
#include "core/relationships/relationships_client.h"
#include "testing/fake_calendar/fake_relationships.h"

namespace qim_app_shared::core::relationships::testing {

// A signed-in client of the relationships operations against the loopback
// fake, whose replies and faults a test sets through `fake`.
class RelationshipsFixture : public horlane::testing::ClientFixture {
 protected:
  RelationshipsClient relationships() {
    auto config = std::make_shared<kd_sockets::BackendConfig>();
    config->base_url = service.base_url();
    config->timeout = std::chrono::seconds(10);
    return {horlane::snapshot_signed_in_session().value_or(kd_core::SessionSnapshot{}), config};
  }
  tavik::testing::FakeRelationships fake{service};
};

}  // namespace qim_app_shared::core::relationships::testing
