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
    add_library(${name} STATIC ${_src})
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

  if(M_KIND STREQUAL "qim")
    set_property(GLOBAL APPEND PROPERTY TAVIK_QIM_MODULES ${name})
  elseif(M_KIND STREQUAL "shared")
    set_property(GLOBAL APPEND PROPERTY TAVIK_SHARED_MODULES ${name})
  endif()

  if(NOT M_KIND STREQUAL "testing")
    # One header set compiled once for every product library: the standard
    # headers nearly all of them parse.
    get_target_property(_type ${name} TYPE)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      target_precompile_headers(${name} REUSE_FROM tavik_product_pch)
    endif()
  endif()

  if(_tests)
    # A module's tests compile into an object library; the objects of every
    # module of one subsystem link into one test program (see
    # tavik_add_test_programs), so a handful of programs link instead of one
    # per module, while CTest still lists each case.
    add_library(${name}_tests OBJECT ${_tests})
    target_link_libraries(${name}_tests PUBLIC ${name} ${M_TEST_DEPS} GTest::gmock GTest::gtest)
    target_compile_definitions(${name}_tests PRIVATE
      TAVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      TAVIK_BINARY_DIR="${CMAKE_BINARY_DIR}")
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
  elseif(rel MATCHES "^shared/src/(external_calendars|calendar_export|calendar_import)(/|$)")
    set(p calendars)
  elseif(rel MATCHES "^shared/")
    set(p services)
  else()
    set(p testing)
  endif()
  set(${out} ${p} PARENT_SCOPE)
endfunction()

# Links each subsystem's test objects into tests_<subsystem> and registers its
# cases with CTest; the target all_tests builds every test program. Called
# once, after every module folder was added.
function(tavik_add_test_programs)
  get_property(_programs GLOBAL PROPERTY TAVIK_TEST_PROGRAMS)
  list(REMOVE_DUPLICATES _programs)
  add_custom_target(all_tests)
  foreach(p IN LISTS _programs)
    get_property(_objects GLOBAL PROPERTY TAVIK_TEST_PROGRAM_${p})
    add_executable(tests_${p})
    target_link_libraries(tests_${p} PRIVATE ${_objects} GTest::gtest_main)
    # Generous: a window run that restarts the application and waits on the
    # loopback services takes minutes on a loaded machine, and a limit a
    # passing run never reaches costs nothing.
    gtest_discover_tests(tests_${p} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 600)
    add_dependencies(all_tests tests_${p})
  endforeach()
endfunction()
