# A test program starts once per case: thousands of starts in a run, and each
# start loads and relocates every shared library the program links. ICU,
# libical and SQLite carry the most relocations of those that nearly every
# test program links, so test programs link their archives instead, and are
# linked position-dependent, which leaves none of their own code to relocate
# either. The application and the tools keep the shared libraries.
#
# The targets are made here, before any folder looks the libraries up: the
# find modules keep a target that exists already.

set(_tavik_archive_dir /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})

# Defines `target` to link the shared `shared_libs` everywhere but in a target
# whose TAVIK_LINK_ARCHIVES property is on, which links `archives` (and the
# system libraries `archive_deps`) in their place. Without every archive
# installed, every target links the shared libraries.
function(tavik_library_with_archives target shared_libs archives archive_deps)
  set(_paths "")
  foreach(a IN LISTS archives)
    if(NOT EXISTS ${_tavik_archive_dir}/${a})
      set(_paths "")
      break()
    endif()
    list(APPEND _paths ${_tavik_archive_dir}/${a})
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  if(_paths)
    list(APPEND _paths ${archive_deps})
    string(REPLACE ";" "$<SEMICOLON>" _paths "${_paths}")
    string(REPLACE ";" "$<SEMICOLON>" _shared "${shared_libs}")
    set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES
                 "$<IF:$<BOOL:$<TARGET_PROPERTY:TAVIK_LINK_ARCHIVES>>,${_paths},${_shared}>")
  else()
    set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES "${shared_libs}")
  endif()
endfunction()

find_library(TAVIK_ICUUC_SO NAMES icuuc REQUIRED)
find_library(TAVIK_ICUI18N_SO NAMES icui18n REQUIRED)
find_library(TAVIK_SQLITE3_SO NAMES sqlite3 REQUIRED)
pkg_check_modules(LIBICAL REQUIRED libical)

set(_tavik_system_deps Threads::Threads ${CMAKE_DL_LIBS} m)
tavik_library_with_archives(ICU::uc "${TAVIK_ICUUC_SO}" "libicuuc.a;libicudata.a" "${_tavik_system_deps}")
tavik_library_with_archives(ICU::i18n "${TAVIK_ICUI18N_SO};ICU::uc" "libicui18n.a;libicuuc.a;libicudata.a"
                            "${_tavik_system_deps}")
tavik_library_with_archives(SQLite::SQLite3 "${TAVIK_SQLITE3_SO}" "libsqlite3.a;libz.a" "${_tavik_system_deps}")
tavik_library_with_archives(PkgConfig::LIBICAL "${LIBICAL_LINK_LIBRARIES}"
                            "libicalvcal.a;libicalss.a;libical.a;libicui18n.a;libicuuc.a;libicudata.a"
                            "${_tavik_system_deps}")
if(LIBICAL_INCLUDE_DIRS)
  set_property(TARGET PkgConfig::LIBICAL PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${LIBICAL_INCLUDE_DIRS}")
endif()
