#include "testing/local_services/local_services.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <random>

#include "testing/fake_calendar/fake_wellbeing_demo.h"

namespace tavik::testing {
namespace {

std::string random_uuid_v4() {
  std::random_device source;
  unsigned char b[16];
  for (auto& byte : b) byte = static_cast<unsigned char>(source());
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  char out[37];
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return out;
}

void install_calendar(LocalServices& services, const LocalServicesOptions& options) {
  for (const auto& [user, token] : options.sessions) services.calendar->sign_in(user, token);
}

void install_wellbeing(LocalServices& services, const LocalServicesOptions&) {
  // The generation lasts as long as the database, so clients' journals
  // stay valid across restarts.
  const std::string generation = services.store->value_or_store("wellbeing_generation", random_uuid_v4());
  services.wellbeing =
      std::make_unique<FakeWellbeing>(*services.calendar, generation, services.store->seen_operations());
}

// The reads serve the demo habits with the month of cells up to today.
void install_wellbeing_reads(LocalServices& services, const LocalServicesOptions&) {
  services.wellbeing_reads = std::make_unique<FakeWellbeingReads>(*services.calendar, *services.wellbeing);
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  char today[16];
  std::strftime(today, sizeof today, "%F", gmtime_r(&now, &utc));
  seed_wellbeing_demo(*services.wellbeing, *services.wellbeing_reads, today);
}

}  // namespace

const std::vector<LocalServiceRow>& local_service_table() {
  static const std::vector<LocalServiceRow> table = {
      {"calendar", install_calendar},
      {"wellbeing", install_wellbeing},
      {"wellbeing reads", install_wellbeing_reads},
  };
  return table;
}

std::unique_ptr<LocalServices> start_local_services(const LocalServicesOptions& options, std::string& error) {
  auto services = std::make_unique<LocalServices>();
  services->store = LocalStateStore::open(options.database, error);
  if (!services->store) return nullptr;
  try {
    services->calendar = std::make_unique<FakeCalendarService>(options.port);
  } catch (const std::exception& e) {
    error = std::string("cannot listen on 127.0.0.1:") + std::to_string(options.port) + ": " + e.what();
    return nullptr;
  }
  for (const auto& row : local_service_table()) row.install(*services, options);
  return services;
}

}  // namespace tavik::testing
