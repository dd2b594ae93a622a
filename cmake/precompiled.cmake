# Precompiled headers. Nearly every translation unit spends most of its time
# parsing the same standard headers, so they are compiled once: one set for
# product libraries, the same set plus GoogleTest for test objects. Targets
# reuse these (REUSE_FROM), so each is built once per build tree.
set(_tavik_pch_std
  <algorithm> <array> <atomic> <charconv> <chrono> <cmath> <condition_variable> <cstddef>
  <cstdint> <cstdio> <cstdlib> <cstring> <deque> <filesystem> <functional> <limits> <map>
  <memory> <mutex> <optional> <set> <span> <string> <string_view> <thread> <unordered_map>
  <unordered_set> <utility> <variant> <vector> <tl/expected.hpp>)

add_library(tavik_product_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch_anchor.cpp)
target_link_libraries(tavik_product_pch PRIVATE Threads::Threads)
target_precompile_headers(tavik_product_pch PRIVATE ${_tavik_pch_std})

add_library(tavik_test_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch_anchor.cpp)
target_link_libraries(tavik_test_pch PRIVATE Threads::Threads GTest::gtest)
target_compile_definitions(tavik_test_pch PRIVATE
  TAVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  TAVIK_BINARY_DIR="${CMAKE_BINARY_DIR}")
target_precompile_headers(tavik_test_pch PRIVATE ${_tavik_pch_std} <fstream> <future> <gtest/gtest.h>)
