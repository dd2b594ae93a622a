# Fuzz targets of the readers of outside data (replies, files, pasted text).
#
# Every <module folder>/tests/fuzz/<reader>_fuzz.cpp defines
# LLVMFuzzerTestOneInput and becomes the program <reader>_fuzz, linking only
# its module's library; its seed corpus is the folder tests/fuzz/<reader>/
# beside it. Nothing is built unless TAVIK_FUZZ is on, so the plain build
# pays nothing for them.
#
# With clang the programs link libFuzzer (-fsanitize=fuzzer; configure the
# whole build with -fsanitize=fuzzer-no-link so the libraries are
# instrumented). With any other compiler they link our own driver
# (tools/fuzz_driver), which runs the corpus and then a fixed number of
# deterministic mutations: enough to catch a regression in CI under the
# sanitizers without a long fuzz.
option(TAVIK_FUZZ "Build the readers' fuzz targets" OFF)
set(TAVIK_FUZZ_RUNS 3000 CACHE STRING "Mutated inputs each fuzz target's test runs")
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(_engine libfuzzer)
else()
  set(_engine driver)
endif()
set(TAVIK_FUZZ_ENGINE ${_engine} CACHE STRING "libfuzzer or driver")
set_property(CACHE TAVIK_FUZZ_ENGINE PROPERTY STRINGS libfuzzer driver)

if(TAVIK_FUZZ AND TAVIK_FUZZ_ENGINE STREQUAL "driver" AND NOT TARGET tavik_fuzz_driver)
  add_library(tavik_fuzz_driver OBJECT ${CMAKE_SOURCE_DIR}/tools/fuzz_driver/fuzz_driver.cpp)
endif()
if(TAVIK_FUZZ AND NOT TARGET all_fuzz)
  add_custom_target(all_fuzz)
endif()

# Called by tavik_module for each module folder.
function(tavik_fuzz_targets module folder)
  if(NOT TAVIK_FUZZ)
    return()
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS ${folder}/tests/fuzz/*_fuzz.cpp)
  foreach(f IN LISTS _sources)
    get_filename_component(_name ${f} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" _reader ${_name})
    add_executable(${_name} ${f})
    target_link_libraries(${_name} PRIVATE ${module})
    # For the helpers the targets share in tools/fuzz_driver.
    target_include_directories(${_name} PRIVATE ${CMAKE_SOURCE_DIR})
    set(_corpus ${folder}/tests/fuzz/${_reader})
    if(TAVIK_FUZZ_ENGINE STREQUAL "libfuzzer")
      target_compile_options(${_name} PRIVATE -fsanitize=fuzzer)
      target_link_options(${_name} PRIVATE -fsanitize=fuzzer)
      # libFuzzer adds what it finds to the first folder it is given: a
      # scratch folder, so the checked-in seeds stay as they are.
      set(_scratch ${CMAKE_BINARY_DIR}/fuzz_corpus/${_reader})
      file(MAKE_DIRECTORY ${_scratch})
      add_test(NAME fuzz.${_reader}
               COMMAND ${_name} -runs=${TAVIK_FUZZ_RUNS} -seed=1 ${_scratch} ${_corpus})
    else()
      target_link_libraries(${_name} PRIVATE tavik_fuzz_driver)
      add_test(NAME fuzz.${_reader} COMMAND ${_name} -runs=${TAVIK_FUZZ_RUNS} ${_corpus})
    endif()
    set_tests_properties(fuzz.${_reader} PROPERTIES TIMEOUT 600 LABELS fuzz)
    add_dependencies(all_fuzz ${_name})
  endforeach()
endfunction()
