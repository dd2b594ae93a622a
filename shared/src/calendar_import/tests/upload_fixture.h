/*
 * Gives an upload test a service with import jobs, a calendar of u1 to serve as target, and
 * helpers to build, upload and read back a ledger. upload passes the current session with the
 * fixture's cancel flag and progress, and stored reads what the run left in storage, so both sides
 * can be compared.
 */
#pragma once
// The upload wired to the loopback calendar service with its calendar
// management and import jobs; the transport points at the service.

#include <string>
#include <vector>

#include "calendar_import/import_upload.h"
#include "core/horlane/tests/client_fixture.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/uuid.h"
#include "testing/fake_calendar/fake_calendar_imports.h"
#include "testing/fake_calendar/fake_calendar_management.h"

namespace qim_app_shared::calendar_import::test {

inline constexpr const char* kTarget = "7d1f0c2a-9b3e-4f5a-8c6d-0e1f2a3b4c5d";

class UploadFixture : public core::horlane::testing::ClientFixture {
 protected:
  void SetUp() override {
    // Comes first because the fakes below attach to the service it sets up.
    ClientFixture::SetUp();
    tavik::testing::install_fake_calendar_management(service);
    imports = std::make_unique<tavik::testing::FakeCalendarImports>(service);
    core::kd_sockets::transport_set_backend_config(client().config);
    core::kd_sockets::set_service_addresses({service.base_url(), service.base_url(), service.base_url()});
    tavik::testing::FakeTexts own(23);
    own[0] = kTarget;
    service.add_calendar("u1", own);
  }
  void TearDown() override {
    // Spawned tasks may still use the transport, so they get up to 10 seconds to end before its
    // config is cleared.
    core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10));
    core::kd_sockets::transport_set_backend_config(nullptr);
    ClientFixture::TearDown();
  }

  /// A ledger of `sizes.size()` batches of small documents.
  ImportLedger ledger(std::vector<std::size_t> sizes, bool create = false) {
    ImportLedger l;
    l.owner = "u1";
    l.begin = BeginCalendarImport{core::kd_sockets::uuid_v4(), "google", "ws-1", create ? "create" : "existing",
                                  create ? "" : kTarget, create ? "Imported" : "", "#112233", "primary", "UTC"};
    l.description = "From Google";
    // Counts across batches, so source ids stay unique in the whole upload: sizes 2 and 1 give e0
    // and e1, then e2.
    int n = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      CalendarImportBatch b{i, core::kd_sockets::uuid_v4(), {}};
      for (std::size_t d = 0; d < sizes[i]; ++d) {
        b.documents.push_back("{\"source_id\":\"e" + std::to_string(n++) + "\",\"kind\":\"single\"}");
      }
      l.batches.push_back(std::move(b));
    }
    l.finish_request_uuid = core::kd_sockets::uuid_v4();
    l.cancel_request_uuid = core::kd_sockets::uuid_v4();
    return l;
  }

  // The cancel flag is not reset here, so once a test sets it, later uploads in that test see it
  // too.
  qim::Result<CalendarImportJob> upload(std::optional<ImportLedger> l) {
    return run_import_upload(core::kd_core::current_session_snapshot(), std::move(l), cancel, progress);
  }

  // Expects the load itself to succeed; an empty result then means that nothing is stored for u1.
  std::optional<ImportLedger> stored() { return *ImportLedger::load("u1"); }

  std::unique_ptr<tavik::testing::FakeCalendarImports> imports;
  ImportCancelFlag cancel{false};
  ImportProgress progress;
};

}  // namespace qim_app_shared::calendar_import::test
