# tavik_module(<name> [KIND qim|shared|testing] [DEPS <targets...>] [TEST_DEPS <targets...>])
#
# Builds the .cpp files of the calling folder (recursively, but not tests) into a
# static library <name>, and every *_test.cpp / tests/*.cpp into the object
# library <name>_tests, linked into its subsystem's test program. Headers are included as
# "<module folder>/<file>.h" relative to the source root passed in INCLUDE_ROOT.
function(tavik_module name)
  cmake_parse_arguments(M "" "KIND;INCLUDE_ROOT" "DEPS;TEST_DEPS;EXCLUDE" ${ARGN})
  if(NOT M_KIND)
    set(M_KIND qim)
  endif()
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(_src "")
  set(_tests "")
  foreach(f IN LISTS _all)
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${f})
    set(_skip FALSE)
    foreach(ex IN LISTS M_EXCLUDE)
      if(rel MATCHES "${ex}")
        set(_skip TRUE)
      endif()
    endforeach()
    # A subfolder with its own CMakeLists.txt is a module of its own.
    get_filename_component(_dir ${f} DIRECTORY)
    while(NOT _skip AND NOT _dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
      if(EXISTS ${_dir}/CMakeLists.txt)
        set(_skip TRUE)
      endif()
      get_filename_component(_dir ${_dir} DIRECTORY)
    endwhile()
    # Fuzz targets are programs of their own (cmake/fuzz.cmake).
    if(rel MATCHES "(^|/)tests/fuzz/")
      set(_skip TRUE)
    endif()
    if(_skip)
      continue()
    endif()
    if(rel MATCHES "(^|/)tests/" OR rel MATCHES "_test\\.cpp$")
      list(APPEND _tests ${f})
    else()
      list(APPEND _src ${f})
    endif()
  endforeach()

  if(_src)
    tavik_unity_sources(_src ${name} ${_src})
    if(M_KIND STREQUAL "testing" AND TAVIK_TEST_OBJECTS_FROM)
      # The fakes are test code: taken from the plain build as the tests are.
      tavik_test_objects_list(_src ${name})
    endif()
    add_library(${name} STATIC ${_src})
    if(M_KIND STREQUAL "testing" AND TAVIK_TEST_OBJECTS_FROM)
      set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
    elseif(M_KIND STREQUAL "testing")
      tavik_write_test_objects_list(${name})
    else()
      target_precompile_headers(${name} REUSE_FROM tavik_pch)
    endif()
    set(_vis PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(_vis INTERFACE)
  endif()
  if(NOT M_INCLUDE_ROOT)
    if(M_KIND STREQUAL "qim")
      set(M_INCLUDE_ROOT ${CMAKE_SOURCE_DIR}/qim/src)
    elseif(M_KIND STREQUAL "shared")
      set(M_INCLUDE_ROOT ${CMAKE_SOURCE_DIR}/shared/src)
    else()
      set(M_INCLUDE_ROOT ${CMAKE_SOURCE_DIR})
    endif()
  endif()
  target_include_directories(${name} ${_vis} ${M_INCLUDE_ROOT})
  target_link_libraries(${name} ${_vis} Threads::Threads ${M_DEPS})
  # Recorded for the layer check: a module may include only its own headers
  # and those of the modules it links.
  set_property(GLOBAL APPEND PROPERTY TAVIK_MODULES ${name})
  set_property(TARGET ${name} PROPERTY TAVIK_MODULE_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})

  if(M_KIND STREQUAL "qim")
    set_property(GLOBAL APPEND PROPERTY TAVIK_QIM_MODULES ${name})
  elseif(M_KIND STREQUAL "shared")
    set_property(GLOBAL APPEND PROPERTY TAVIK_SHARED_MODULES ${name})
  elseif(M_KIND STREQUAL "testing" AND _src)
    # The fakes and fixtures are test code too: what the tests exercise is the
    # client, so they compile as the tests do.
    target_compile_options(${name} PRIVATE ${TAVIK_TEST_OPTIMISE})
  endif()

  if(_src)
    tavik_fuzz_targets(${name} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()

  if(_tests)
    # A module's tests compile into an object library; the objects of every
    # module of one subsystem link into one test program (see
    # tavik_add_test_programs), so a handful of programs link instead of one
    # per module, while CTest still lists each case.
    tavik_unity_sources(_tests ${name}_tests ${_tests})
    add_library(${name}_tests OBJECT ${_tests})
    target_link_libraries(${name}_tests PUBLIC ${name} ${M_TEST_DEPS} GTest::gmock GTest::gtest)
    # The build folder is found at run time (testing/test_program/build_dir.h),
    # so that a test object is the same in every build folder of one clone.
    target_compile_definitions(${name}_tests PRIVATE
      TAVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      "TAVIK_BINARY_DIR=tavik_test_build_dir()")
    # Tests spend their time in the code they drive, not their own: light
    # optimisation (TAVIK_TEST_OPTIMISE) compiles them markedly faster.
    target_compile_options(${name}_tests PRIVATE ${TAVIK_TEST_OPTIMISE})
    target_precompile_headers(${name}_tests REUSE_FROM tavik_test_pch)
    tavik_test_program_of(${CMAKE_CURRENT_SOURCE_DIR} _program)
    set_property(GLOBAL APPEND PROPERTY TAVIK_TEST_PROGRAMS ${_program})
    set_property(GLOBAL APPEND PROPERTY TAVIK_TEST_PROGRAM_${_program} ${name}_tests)

  endif()
endfunction()

# Adds every folder below <root> that has a CMakeLists.txt (module folders never
# add their own subfolders, so each is added exactly once).
function(tavik_add_module_dirs root)
  file(GLOB_RECURSE _lists CONFIGURE_DEPENDS ${root}/*/CMakeLists.txt)
  list(SORT _lists)
  foreach(l IN LISTS _lists)
    get_filename_component(d ${l} DIRECTORY)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${d})
    string(REPLACE "/" "_" bin ${rel})
    add_subdirectory(${d} ${CMAKE_BINARY_DIR}/modules/${bin})
  endforeach()
endfunction()

# Unity builds: a module's sources compile in batches, each one translation
# unit that includes up to TAVIK_UNITY_BATCH of them, so the headers they share
# are parsed and their inline code generated once a batch instead of once a
# file. The batch files include sources by their path from the source root, so
# their text is the same in every clone and the compiler cache serves a fresh
# clone too. Files listed in cmake/unity_solo.txt (ones that cannot share a
# translation unit) compile alone; TAVIK_UNITY=OFF compiles every file alone.
option(TAVIK_UNITY "Compile each module's sources in batches" ON)
set(TAVIK_UNITY_BATCH 12 CACHE STRING "Sources a unity batch includes")
# -Og: the tests' own code compiles faster than at -O1 (a third faster under
# the sanitizers), and the code under test keeps the build's optimisation.
set(TAVIK_TEST_OPTIMISE -Og CACHE STRING "Optimisation of the tests' own code")

# Nearly every test translation unit parses GoogleTest and the same standard
# headers before a line of its own: about two seconds of CPU each, over some
# three hundred units in each build. They are compiled once, into a header
# every module's test objects reuse, which cuts the test objects' compile time
# by about a quarter (a fifth under the sanitizers). Only these: a project
# header in it would recompile every test whenever it changed. The set lives
# in a target of its own so that it compiles with the tests' flags, which a
# precompiled header must match; a unit whose flags differ gets a
# -Winvalid-pch warning and parses the headers as before.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/test_pch_anchor.cpp CONTENT "")
add_library(tavik_test_pch OBJECT ${CMAKE_BINARY_DIR}/test_pch_anchor.cpp)
target_link_libraries(tavik_test_pch PRIVATE Threads::Threads GTest::gtest)
target_compile_options(tavik_test_pch PRIVATE ${TAVIK_TEST_OPTIMISE})
target_precompile_headers(tavik_test_pch PRIVATE
  <gtest/gtest.h> <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdlib> <cstring>
  <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string>
  <string_view> <thread> <unordered_map> <utility> <variant> <vector>
  ${CMAKE_SOURCE_DIR}/testing/test_program/build_dir.h)
# The product's units likewise share the standard headers and, many of them,
# the JSON and result libraries': about a second of CPU each, over some three
# hundred and sixty units in each build, compiled once into a header every
# product library reuses. Outside headers only, and none whose meaning a
# definition of a library's own changes (fmt and date take such definitions),
# so one header is valid in every library.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch_anchor.cpp CONTENT "")
add_library(tavik_pch OBJECT ${CMAKE_BINARY_DIR}/pch_anchor.cpp)
target_link_libraries(tavik_pch PRIVATE Threads::Threads)
target_precompile_headers(tavik_pch PRIVATE
  <algorithm> <array> <atomic> <charconv> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <deque> <filesystem> <functional> <limits> <map> <memory> <mutex> <optional> <set> <span>
  <string> <string_view> <thread> <unordered_map> <unordered_set> <utility> <variant> <vector>
  <tl/expected.hpp> <nlohmann/json.hpp>)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/unity_solo.txt TAVIK_UNITY_SOLO REGEX "^[^#]")
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_LIST_DIR}/unity_solo.txt)

function(tavik_unity_sources out prefix)
  set(_solo "")
  set(_batched "")
  foreach(f IN LISTS ARGN)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
    if(NOT TAVIK_UNITY OR rel IN_LIST TAVIK_UNITY_SOLO)
      list(APPEND _solo ${f})
    else()
      list(APPEND _batched ${rel})
    endif()
  endforeach()
  list(LENGTH _batched _count)
  if(_count LESS 2)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(_files ${_solo})
  set(_text "")
  set(_in_batch 0)
  set(_batch 0)
  foreach(rel IN LISTS _batched)
    string(APPEND _text "#include \"${rel}\"\n")
    math(EXPR _in_batch "${_in_batch} + 1")
    math(EXPR _count "${_count} - 1")
    if(_in_batch EQUAL TAVIK_UNITY_BATCH OR _count EQUAL 0)
      set(_unity ${CMAKE_CURRENT_BINARY_DIR}/unity/${prefix}_${_batch}.cpp)
      file(CONFIGURE OUTPUT ${_unity} CONTENT "${_text}" @ONLY)
      set_source_files_properties(${_unity} PROPERTIES INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR})
      list(APPEND _files ${_unity})
      set(_text "")
      set(_in_batch 0)
      math(EXPR _batch "${_batch} + 1")
    endif()
  endforeach()
  set(${out} ${_files} PARENT_SCOPE)
endfunction()

# The test program a module folder's tests belong to: one per subsystem.
function(tavik_test_program_of dir out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  if(rel MATCHES "^qim/src/vantrel_widgets(/|$)")
    set(p qim_widgets)
  elseif(rel MATCHES "^qim/src/(vantrelGlyph|vantrel_renderer)(/|$)")
    set(p qim_render)
  elseif(rel MATCHES "^qim/src/(vantrel_app|vantrel_controller|vantrel_overlay)(/|$)")
    set(p qim_runtime)
  elseif(rel MATCHES "^qim/")
    set(p qim_base)
  elseif(rel MATCHES "^shared/src/(core|pages|shell|host)(/|$)")
    set(p ${CMAKE_MATCH_1})
  elseif(rel MATCHES "^shared/src/(external_calendars|calendar_export|calendar_import|calendar_ics)(/|$)")
    set(p calendars)
  elseif(rel MATCHES "^shared/")
    set(p services)
  else()
    set(p testing)
  endif()
  set(${out} ${p} PARENT_SCOPE)
endfunction()

# A build whose compile flags differ from the plain build's only in what the
# code under test needs (the sanitized build) links the plain build's test
# objects rather than compiling every test a second time: tests spend their
# time in the code they drive, which this build compiles with its own flags.
# TAVIK_TEST_OBJECTS_FROM names that plain build's folder; its test objects
# must be built first (scripts/test-sanitized does it), and each object
# library's list of them (test_objects/<library>.txt) is written when that
# folder is configured.
set(TAVIK_TEST_OBJECTS_FROM "" CACHE PATH "A build folder whose test objects the test programs link")
function(tavik_write_test_objects_list target)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/test_objects/${target}.txt
       CONTENT "$<JOIN:$<TARGET_OBJECTS:${target}>,\n>\n")
endfunction()
# The plain build's objects of `target`, as its list names them.
function(tavik_test_objects_list out target)
  set(_list ${TAVIK_TEST_OBJECTS_FROM}/test_objects/${target}.txt)
  if(NOT EXISTS ${_list})
    message(FATAL_ERROR "${_list} is missing: configure ${TAVIK_TEST_OBJECTS_FROM} from this source folder first")
  endif()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_list})
  file(STRINGS ${_list} _these)
  set(${out} ${_these} PARENT_SCOPE)
endfunction()
function(tavik_link_test_objects_from program)
  set(_files "")
  set(_links "")
  foreach(o IN LISTS ARGN)
    tavik_test_objects_list(_these ${o})
    list(APPEND _files ${_these})
    get_target_property(_needs ${o} INTERFACE_LINK_LIBRARIES)
    list(APPEND _links ${_needs})
    # What the objects' tests start (the local services) is built here too.
    get_target_property(_started ${o} MANUALLY_ADDED_DEPENDENCIES)
    if(_started)
      add_dependencies(${program} ${_started})
    endif()
    set_target_properties(${o} PROPERTIES EXCLUDE_FROM_ALL ON)
  endforeach()
  target_link_libraries(${program} PRIVATE ${_files} ${_links} GTest::gtest_main)
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${_files})
endfunction()

# The environment every test case runs with, as test properties, one value
# each (gtest_discover_tests passes its properties on as one flat list);
# scripts/test-whole sets the same for the programs it runs whole:
# - A session bus address that refuses. No session bus runs beside a test
#   display, and without an address libdbus (under SDL's start) forks the
#   window's process, threads and all, to launch one; under the sanitizers
#   that child can hang on an allocator lock another thread held at the fork.
# - The software GL driver drawing on one thread. By default it starts a
#   thread for each CPU and spreads every frame's tiles over them all; with
#   the tests running side by side on every CPU already, the window runs took
#   1.6 times the CPU for the same frames on 15 CPUs, 1.1 times on two.
set(TAVIK_TEST_ENVIRONMENT
    ENVIRONMENT "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tavik-test-session-bus"
    ENVIRONMENT_MODIFICATION "LP_NUM_THREADS=set:1")

# Links each subsystem's test objects into tests_<subsystem> and registers its
# cases with CTest; the target all_tests builds every test program. Called
# once, after every module folder was added.
function(tavik_add_test_programs)
  get_property(_programs GLOBAL PROPERTY TAVIK_TEST_PROGRAMS)
  list(REMOVE_DUPLICATES _programs)
  add_custom_target(all_tests)
  add_library(tavik_test_build_dir OBJECT ${CMAKE_SOURCE_DIR}/testing/test_program/build_dir.cpp)
  foreach(p IN LISTS _programs)
    get_property(_objects GLOBAL PROPERTY TAVIK_TEST_PROGRAM_${p})
    add_executable(tests_${p} $<TARGET_OBJECTS:tavik_test_build_dir>)
    if(TAVIK_TEST_OBJECTS_FROM)
      tavik_link_test_objects_from(tests_${p} ${_objects})
    else()
      target_link_libraries(tests_${p} PRIVATE ${_objects} GTest::gtest_main)
      foreach(o IN LISTS _objects)
        tavik_write_test_objects_list(${o})
      endforeach()
    endif()
    # Started once per case: see archives_for_tests.cmake.
    set_property(TARGET tests_${p} PROPERTY TAVIK_LINK_ARCHIVES ON)
    target_link_options(tests_${p} PRIVATE -no-pie)
    # Generous: a window run that restarts the application and waits on the
    # loopback services takes minutes on a loaded machine, and a limit a
    # passing run never reaches costs nothing.
    # Listing the cases of a large program under the sanitizers on a loaded
    # machine takes longer than the 5 s CMake allows by default.
    # Every case runs with TAVIK_TEST_ENVIRONMENT.
    # The label "subsystem" marks these cases: the sanitized run runs their
    # programs whole, and CTest only the rest (ctest -LE subsystem).
    gtest_discover_tests(tests_${p} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES TIMEOUT 600 LABELS subsystem ${TAVIK_TEST_ENVIRONMENT})
    add_dependencies(all_tests tests_${p})
  endforeach()
endfunction()

# Fails the build when a file includes a header of a module that its module
# does not link (directly or through its dependencies), when the framework
# includes the application or test code, when product code includes the
# fakes, when modules link one another round in a cycle, or when a file
# includes from a floor above its own. Runs again whenever a source or header
# changes.
function(tavik_add_layer_check)
  # What each module links, read after every folder added its links.
  get_property(_modules GLOBAL PROPERTY TAVIK_MODULES)
  set(_text "")
  foreach(m IN LISTS _modules)
    get_target_property(_folder ${m} TAVIK_MODULE_FOLDER)
    get_target_property(_deps ${m} INTERFACE_LINK_LIBRARIES)
    get_target_property(_type ${m} TYPE)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_own ${m} LINK_LIBRARIES)
      list(APPEND _deps ${_own})
    endif()
    set(_test_deps "")
    if(TARGET ${m}_tests)
      get_target_property(_test_deps ${m}_tests LINK_LIBRARIES)
    endif()
    foreach(v _deps _test_deps)
      string(REGEX REPLACE "\\$<LINK_ONLY:([^>]*)>" "\\1" ${v} "${${v}}")
      list(FILTER ${v} EXCLUDE REGEX "NOTFOUND$")
      string(REPLACE ";" "," ${v} "${${v}}")
    endforeach()
    string(APPEND _text "${m}|${_folder}|${_deps}|${_test_deps}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/module_graph.txt.in "${_text}")
  configure_file(${CMAKE_BINARY_DIR}/module_graph.txt.in ${CMAKE_BINARY_DIR}/module_graph.txt COPYONLY)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/qim/*.h ${CMAKE_SOURCE_DIR}/qim/*.cpp
       ${CMAKE_SOURCE_DIR}/shared/*.h ${CMAKE_SOURCE_DIR}/shared/*.cpp
       ${CMAKE_SOURCE_DIR}/testing/*.h ${CMAKE_SOURCE_DIR}/testing/*.cpp
       ${CMAKE_SOURCE_DIR}/app/*.h ${CMAKE_SOURCE_DIR}/app/*.cpp)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/layer_check.stamp
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_layers.py
            ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/module_graph.txt
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layer_check.stamp
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/check_layers.py ${CMAKE_SOURCE_DIR}/tools/layer_exceptions.txt
            ${CMAKE_BINARY_DIR}/module_graph.txt ${_files}
    COMMENT "Checking that every module includes only what it links")
  add_custom_target(layer_check ALL DEPENDS ${CMAKE_BINARY_DIR}/layer_check.stamp)
  add_test(NAME layer_check_refuses_cycles_and_includes_up_a_floor
           COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/tests/check_layers_test.py)
endfunction()

# Fails the build when code outside the service clients in shared/src/core/
# names a service operation or reads an envelope slot: pages call core's
# typed operations. Runs again whenever a source or header changes.
function(tavik_add_protocol_check)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/qim/*.h ${CMAKE_SOURCE_DIR}/qim/*.cpp
       ${CMAKE_SOURCE_DIR}/shared/*.h ${CMAKE_SOURCE_DIR}/shared/*.cpp
       ${CMAKE_SOURCE_DIR}/app/*.h ${CMAKE_SOURCE_DIR}/app/*.cpp)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/protocol_check.stamp
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_protocol_names.py ${CMAKE_SOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/protocol_check.stamp
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/check_protocol_names.py ${CMAKE_SOURCE_DIR}/tools/check_ui_literals.py
            ${_files}
    COMMENT "Checking that only core/ speaks the service protocol")
  add_custom_target(protocol_check ALL DEPENDS ${CMAKE_BINARY_DIR}/protocol_check.stamp)
  add_test(NAME protocol_check_refuses_operation_names_above_core
           COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/tests/check_protocol_names_test.py)
endfunction()
