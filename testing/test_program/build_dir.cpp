/*
 * Finds the running program's folder through Linux's /proc and joins relative paths onto it.
 */
#include "build_dir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

const char* tavik_test_build_dir() {
  // Read once: the program does not move while it runs.
  static const std::string dir = [] {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
      std::fprintf(stderr, "test program: cannot read /proc/self/exe: %s\n", error.message().c_str());
      std::abort();
    }
    // For a program at /b/tests this gives /b, without a trailing slash.
    return self.parent_path().string();
  }();
  // Stays valid after the return because the string is static.
  return dir.c_str();
}

std::string tavik_test_build_path(const char* relative) {
  return std::string(tavik_test_build_dir()) + "/" + relative;
}
