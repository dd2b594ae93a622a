#pragma once
// The build folder of the running test program, found at run time from the
// program's own path rather than written into its objects: the same test
// objects then serve the plain build and the sanitized one, and each program
// still starts the application, the local services and the scripts of the
// build it belongs to, and writes its shots there. Every test object sees
// this header (the build includes it ahead of each test source), through the
// names TAVIK_BINARY_DIR and TAVIK_BUILD_DIR.

#include <string>

/// The folder holding the running test program, which is its build's root.
const char* tavik_test_build_dir();
/// `relative` (a path inside the build folder) under that folder.
std::string tavik_test_build_path(const char* relative);
