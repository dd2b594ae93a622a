#pragma once
// The import dialog against loopback services: the calendar service with
// its calendar management and import jobs, a loopback Google with one
// connected account, secure storage and a signed-in user.

#include <memory>
#include <string>

#include "calendar_import/import_ledger.h"
#include "core/kdSockets/backend_config.h"
#include "external_calendars/store.h"
#include "external_calendars/tests/google_fixture.h"
#include "testing/fake_calendar/fake_calendar_imports.h"
#include "testing/fake_calendar/fake_calendar_management.h"
#include "testing/fake_calendar/fake_calendar_service.h"

namespace qim_app_shared::pages::import_dialog::test {

namespace ks = core::kd_sockets;

inline constexpr const char* kOwnCalendar = "7d1f0c2a-9b3e-4f5a-8c6d-0e1f2a3b4c5d";

/// A calendar row of 23 columns with id, kind, state and role filled in.
inline tavik::testing::FakeTexts calendar_row(std::string id, std::string role, std::string state = "active",
                                              std::string kind = "user", std::string name = "Work") {
  tavik::testing::FakeTexts row(23);
  row[0] = std::move(id);
  row[1] = "ws-7";
  row[3] = std::move(kind);
  row[5] = std::move(name);
  row[7] = "#1F7A8C";
  row[10] = std::move(state);
  row[15] = std::move(role);
  return row;
}

class ImportServices : public external_calendars::testing::GoogleFixture {
 protected:
  void SetUp() override {
    GoogleFixture::SetUp();
    tavik::testing::install_fake_calendar_management(service);
    imports = std::make_unique<tavik::testing::FakeCalendarImports>(service);
    service.sign_in("user-1", "token-1");
    ks::set_service_addresses({service.base_url(), service.base_url(), service.base_url()});
    ks::transport_set_backend_config(
        std::make_shared<const ks::BackendConfig>(ks::BackendConfig{service.base_url(), std::chrono::seconds(10)}));
    service.add_calendar("user-1", calendar_row(kOwnCalendar, "owner", "active", "user", "Work"));
    service.set_working_zone("user-1", {"Europe/Berlin", ""});
  }
  void TearDown() override {
    ks::wait_for_spawned_tasks(std::chrono::seconds(30));
    ks::transport_set_backend_config(nullptr);
    GoogleFixture::TearDown();
  }

  external_calendars::ExternalCalendarStore store() {
    auto opened = external_calendars::ExternalCalendarStore::open_path(m_dir / "external.sqlite");
    EXPECT_TRUE(opened) << (opened ? "" : opened.error().message);
    return *opened;
  }

  /// Stores a ledger for user-1 whose job is `status` (none: not begun).
  void save_ledger(std::optional<std::string> status) {
    calendar_import::ImportLedger ledger;
    ledger.owner = "user-1";
    ledger.begin = {"5b0c7e7e-6a43-4d8e-9a59-6f6e2d8f2c11", "google", "ws-7", "existing", kOwnCalendar, "", "#112233",
                    "primary", "UTC"};
    if (status) ledger.job = core::horlane::CalendarImportJob{"imp-1", kOwnCalendar, *status, 0, 0, "UTC", "google", "existing"};
    ASSERT_TRUE(calendar_import::ImportLedger::save(ledger));
  }

  tavik::testing::FakeCalendarService service;
  std::unique_ptr<tavik::testing::FakeCalendarImports> imports;
};

}  // namespace qim_app_shared::pages::import_dialog::test
