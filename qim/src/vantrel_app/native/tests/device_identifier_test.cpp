/*
 * Checks how a device identifier is derived from machine-id files, using small files in a
 * temporary folder as the list of sources. The last test asks the real system instead and is
 * skipped where no identifier can be had.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "vantrel_app/native/device_identifier.h"
#include "vantrel_app/native/tests/temp_env.h"

namespace qim::vantrel_app::native {
namespace {

using testing::TempDir;

std::filesystem::path write(const TempDir& dir, const std::string& name, const std::string& text) {
  const auto path = dir.path() / name;
  // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
  // closed before its path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(DeviceIdentifierTest, IsStableDerivedAndNeverTheRawMachineId) {
  TempDir dir;
  const std::string raw = "3d1219c7c4c5404aaa1f6d2a48adfda4";
  const std::filesystem::path sources[] = {write(dir, "machine-id", raw + "\n")};
  auto first = device_identifier_from(sources);
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_EQ(device_identifier_from(sources).value(), *first);
  EXPECT_EQ(first->size(), 36u);
  // Looking for the first eight characters is stricter than looking for the whole id: a partial
  // leak fails too.
  EXPECT_EQ(first->find(raw.substr(0, 8)), std::string::npos);
  EXPECT_EQ((*first)[14], '8');
  // This input differs from the raw id in its last digit only, 5 instead of 4.
  EXPECT_NE(derive_device_identifier("3d1219c7c4c5404aaa1f6d2a48adfda5"), *first);
  // Blanks around the stored id do not change the result.
  const std::filesystem::path padded[] = {write(dir, "padded", " \t" + raw + "\r\n ")};
  EXPECT_EQ(device_identifier_from(padded).value(), *first);
}

TEST(DeviceIdentifierTest, FallsBackInOrderAndReportsFailures) {
  TempDir dir;
  const auto missing = dir.path() / "missing";
  const auto second = write(dir, "dbus-machine-id", "0123456789abcdef0123456789abcdef\n");
  const std::filesystem::path fallback[] = {missing, second};
  EXPECT_EQ(device_identifier_from(fallback).value(), derive_device_identifier("0123456789abcdef0123456789abcdef"));

  struct Case {
    const char* name;
    std::vector<std::filesystem::path> sources;
    std::string message;
  };
  // A source that exists but holds only blanks has an error of its own, distinct from having no
  // readable source. The folder exists as a path yet cannot be read as a file, so it reports the
  // same message as a missing one.
  const Case cases[] = {
      {"no source exists", {missing, dir.path() / "also-missing"}, "failed to read the platform machine id"},
      {"only blanks", {write(dir, "blank", " \n\t ")}, "platform physical-device identifier is empty"},
      {"a folder", {dir.path()}, "failed to read the platform machine id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = device_identifier_from(c.sources);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, c.message);
  }
}

TEST(DeviceIdentifierTest, ThisMachineHasOne) {
  auto id = platform_device_identifier();
  if (!id) GTEST_SKIP() << "no machine id on this system: " << id.error().message;
  EXPECT_EQ(platform_device_identifier().value(), *id);
}

}  // namespace
}  // namespace qim::vantrel_app::native
