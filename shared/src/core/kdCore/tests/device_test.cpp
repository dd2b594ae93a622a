/*
 * Checks how a device record is decoded from JSON text and how the identifiers of this machine and
 * installation are obtained. The decode tests feed literal texts and compare fields. The identity
 * tests run on the shared client fixture and mostly go through device_descriptor, which joins an
 * install id kept in a file of the data folder with a machine id asked of the attached runtime
 * services. Tests that replace those services copy the current set and change one callback, so
 * whatever else the descriptor needs still has its source.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/atomic_file.h"
#include "core/kdCore/device_identity.h"
#include "core/kdCore/device_record.h"
#include "core/kdSockets/uuid.h"
#include "testing/client_fixtures/client_fixture.h"

namespace qim_app_shared::core::kd_core {
namespace {

// A key whose value is blank or of the wrong type gives way to the next spelling: device_id 5 with
// uuid "y" reads "y". The order is the decoder's and not the text's, so device_install_id wins
// although DeviceInstallID is written first.
TEST(DecodeDevice, ReadsLenientlyByKeyOrder) {
  struct Case {
    const char* json;
    std::string device_id;
    std::string install_id;
    std::int64_t last_seen;
    std::int64_t sessions;
  };
  // Numbers may come as text with spaces or a sign, so " 42 " reads 42 and "+12" reads 12, while a
  // lone "-" reads 0. 18446744073709551615 is 2^64 - 1, beyond a signed 64-bit field, and reads 0
  // instead of wrapping to -1. Valid JSON that is no object gives an empty record, not an error.
  Case cases[] = {
      {R"({"UUID":"  ab  "})", "ab", "", 0, 0},
      {R"({"device_id":"","uuid":"x"})", "x", "", 0, 0},
      {R"({"device_id":5,"uuid":"y"})", "y", "", 0, 0},
      {R"({"device_id":5})", "", "", 0, 0},
      {R"({"DeviceInstallID":"pascal","device_install_id":"snake"})", "", "snake", 0, 0},
      {R"({"last_seen_at_ms":" 42 ","active_session_count":-3})", "", "", 42, -3},
      {R"({"last_seen_at_ms":"+12"})", "", "", 12, 0},
      {R"({"last_seen_at_ms":"-"})", "", "", 0, 0},
      {R"({"last_seen_at_ms":1.5,"LastSeenAtMS":7})", "", "", 7, 0},
      {R"({"active_session_count":18446744073709551615})", "", "", 0, 0},
      {R"([1,2])", "", "", 0, 0},
      {R"("text")", "", "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto d = decode_device(c.json);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->device_id, c.device_id);
    EXPECT_EQ(d->device_install_id, c.install_id);
    EXPECT_EQ(d->last_seen_at_ms, c.last_seen);
    EXPECT_EQ(d->active_session_count, c.sessions);
  }
}

TEST(DecodeDevice, MalformedJsonKeepsPersonalDataOutOfTheMessage) {
  for (const char* bad : {"", "{\"device_label\":\"Jane's phone +44 7700\"", "nope"}) {
    SCOPED_TRACE(bad);
    auto d = decode_device(bad);
    ASSERT_FALSE(d);
    // Comparing the whole message, not just its start, proves that nothing of the input was
    // appended to it.
    EXPECT_EQ(d.error().message, "failed to decode EAAPI device JSON: ");
  }
  // The string is never closed, so the text is malformed, and it is long enough that a cause
  // quoting all of it would pass the limit below.
  std::string long_input = "{\"device_label\":\"" + std::string(500, 'x');
  auto d = decode_device(long_input);
  ASSERT_FALSE(d);
  EXPECT_LT(d.error().cause.size(), 200u);
}

using DeviceIdentity = tavik::testing::ClientServicesTest;
// The machine id is kept with the runtime services that gave it, so
// services attached afresh are asked again.
TEST_F(DeviceIdentity, AMissingMachineIdIsAnErrorNotAStop) {
  auto services = std::make_shared<kd_sockets::RuntimeServices>(*kd_sockets::runtime_services());
  services->device_identifier = [] { return qim::Result<std::string>(qim::fail("no machine id")); };
  kd_sockets::attach_runtime_services(services);
  auto descriptor = device_descriptor("{}");
  ASSERT_FALSE(descriptor);
  EXPECT_EQ(descriptor.error().message, "QIM could not determine the platform physical-device ID");
}

// The install id is read once per data folder, so one test covers its life.
TEST_F(DeviceIdentity, DescriptorCarriesTheInstallAndMachineIdentifiers) {
  auto path = device_install_id_path().value();
  // The folder must exist before the stream below can create the file. That stream has a block of
  // its own, so the text is flushed and closed before the descriptor reads it.
  std::filesystem::create_directories(path.parent_path());
  { std::ofstream(path) << "not-a-uuid\n"; }
  auto first = device_descriptor("{}");
  ASSERT_TRUE(first);
  EXPECT_TRUE(kd_sockets::is_uuid_text(first->install_id));
  // In the 8-4-4-4-12 form the version digit stands at index 8 + 1 + 4 + 1 = 14, so a 7 here means
  // a version 7 UUID was made in place of the unusable text.
  EXPECT_EQ(first->install_id[14], '7');
  auto stored = qim::base::read_file(path, 1 << 20);
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, first->install_id);
  EXPECT_EQ(first->physical_device_id, "machine-app-id");
  auto rows = device_descriptor_rows(*first);
  ASSERT_EQ(rows.size(), 1u);
  // Cells are compared by position, so a column added to or moved in device_descriptor_rows must
  // change here too.
  EXPECT_EQ(rows[0], (kd_sockets::TextRow{"{}", first->install_id, "Desktop linux", "desktop",
                                          "linux", "2.4.4", "machine-app-id", "tavik-client-cal"}));
  auto second = device_descriptor("{\"m\":1}");
  EXPECT_EQ(second->install_id, first->install_id);
}

// Another user who may write to the folder could plant an identifier there.
TEST_F(DeviceIdentity, AnInstallIdInAFolderOthersMayWriteIsNotAdopted) {
  const auto folder = m_dir / "shared-folder";
  std::filesystem::create_directories(folder);
  // Write permission for group and others is the condition that gets the file refused, although
  // its content is a well-formed UUID.
  std::filesystem::permissions(folder, std::filesystem::perms::all);
  const std::string planted = "0190a8f2-1c2d-7e3f-8a9b-0c1d2e3f4a5b";
  { std::ofstream(folder / "device_install_id") << planted; }
  auto id = read_or_create_install_id(folder / "device_install_id");
  ASSERT_FALSE(id);
  EXPECT_NE(id.error().message.find("may be written by other users"), std::string::npos) << id.error().message;
  // The refusal leaves the file as it was: the planted id is neither adopted nor overwritten.
  EXPECT_EQ(qim::base::read_file(folder / "device_install_id", 1 << 20).value(), planted);
}

// What the identifiers were read from decides them: another data folder has
// an install id of its own, and services attached afresh are asked again.
TEST_F(DeviceIdentity, EachDataFolderAndRuntimeGivesItsOwnIdentifiers) {
  // Taken before the folder and the services change, so that the second descriptor has something
  // to differ from.
  const auto first = device_descriptor("{}");
  ASSERT_TRUE(first) << first.error().message;
  ::setenv("APPDATA", (m_dir / "other-appdata").c_str(), 1);
  auto services = std::make_shared<kd_sockets::RuntimeServices>(*kd_sockets::runtime_services());
  services->device_identifier = [] { return qim::Result<std::string>("other-machine-id"); };
  kd_sockets::attach_runtime_services(services);
  const auto second = device_descriptor("{}");
  ASSERT_TRUE(second) << second.error().message;
  EXPECT_NE(second->install_id, first->install_id);
  // The path is worked out again after APPDATA has changed, so this reads the file in the new
  // folder.
  EXPECT_EQ(qim::base::read_file(device_install_id_path().value(), 1 << 20).value(), second->install_id);
  EXPECT_EQ(second->physical_device_id, "other-machine-id");
  EXPECT_EQ(device_descriptor("{}")->install_id, second->install_id) << "read once per folder";
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core
