#pragma once
// A stand-in for zenity: a script in a private folder that records its
// arguments (one a line, in `args`) and answers as the test tells it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace qim_app_shared::file_dialog {

class DialogScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = std::filesystem::temp_directory_path() /
            ("file_dialog_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::string script(const std::string& body) {
    const std::filesystem::path p = m_dir / "dialog";
    std::ofstream(p) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (m_dir / "args").string() << "'\n" << body << "\n";
    std::filesystem::permissions(p, std::filesystem::perms::owner_all);
    return p.string();
  }
  std::string recorded_arguments() const {
    std::ifstream in(m_dir / "args");
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::filesystem::path m_dir;
};

}  // namespace qim_app_shared::file_dialog
