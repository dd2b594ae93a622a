#pragma once
// A temporary folder for one test, named after it, removed with it.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tavik::testing {

struct TestFolder {
  std::filesystem::path path;
  explicit TestFolder(const std::string& prefix)
      : path(std::filesystem::temp_directory_path() /
             (prefix + "-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(path);
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
};

}  // namespace tavik::testing
