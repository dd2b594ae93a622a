#pragma once
// The loopback services of tavik-local-services on one port. Each service
// is a row of the service table and adds its routes to the one loopback
// server; services that grow later (identity, notifications, a seeded demo
// account) add their row.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testing/fake_calendar/fake_calendar_service.h"
#include "testing/fake_calendar/fake_wellbeing.h"
#include "testing/fake_calendar/fake_wellbeing_reads.h"
#include "testing/local_services/local_state_store.h"

namespace tavik::testing {

struct LocalServicesOptions {
  std::uint16_t port = 0;  // 0: any free port
  std::string database;    // the SQLite file of the lasting state
  std::vector<std::pair<std::string, std::string>> sessions;  // (user uuid, session token) accepted
};

struct LocalServices {
  std::shared_ptr<LocalStateStore> store;
  /// Owns the loopback server that every service routes on.
  std::unique_ptr<FakeCalendarService> calendar;
  std::unique_ptr<FakeWellbeing> wellbeing;
  std::unique_ptr<FakeWellbeingReads> wellbeing_reads;

  std::string base_url() const { return calendar->base_url(); }
};

struct LocalServiceRow {
  const char* name;
  /// Adds the service to `services`, whose store and server exist already.
  void (*install)(LocalServices& services, const LocalServicesOptions& options);
};

/// Every service the program runs, in the order they are installed.
const std::vector<LocalServiceRow>& local_service_table();

/// Opens the database, listens and installs every service; null with
/// `error` set when the database or the port cannot be had.
std::unique_ptr<LocalServices> start_local_services(const LocalServicesOptions& options, std::string& error);

}  // namespace tavik::testing
