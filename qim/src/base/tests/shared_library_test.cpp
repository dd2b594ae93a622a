/*
 * Opens a library by file name, binds functions into typed pointers and checks that a failure
 * names the missing symbol or library in the error text.
 */
#include "base/shared_library.h"

#include <gtest/gtest.h>

namespace qim::base {
namespace {

TEST(SharedLibrary, BindsAFunctionAndNamesWhatIsMissing) {
  std::string error;
  auto zlib = SharedLibrary::open("libz.so.1", error);
  ASSERT_TRUE(zlib) << error;
  const char* (*version)() = nullptr;
  ASSERT_TRUE(zlib->bind(version, "zlibVersion", error)) << error;
  EXPECT_EQ(std::string(version()).substr(0, 2), "1.");

  // Starts null, so the check below shows that a failed bind left no address behind.
  void (*absent)() = nullptr;
  EXPECT_FALSE(zlib->bind(absent, "no_such_function_here", error));
  EXPECT_EQ(absent, nullptr);
  EXPECT_NE(error.find("no_such_function_here"), std::string::npos) << error;

  // Emptied so that the text searched below can come from this failed open alone.
  error.clear();
  EXPECT_FALSE(SharedLibrary::open("libno-such-library.so.9", error));
  EXPECT_NE(error.find("libno-such-library.so.9 could not be loaded"), std::string::npos) << error;
}

}  // namespace
}  // namespace qim::base
