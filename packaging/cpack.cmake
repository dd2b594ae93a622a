# `cpack -G DEB` in the build folder packs what `cmake --install` installs
# into one Debian package for /usr. Its dependencies are computed, never
# listed by hand: dpkg-shlibdeps reads the libraries the programs link, and
# the libraries the program opens only when first needed (named by soname in
# its sources) are looked up in the package database of the building machine.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavikcal)
set(CPACK_PACKAGE_VENDOR tavik)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Your calendar, reminders and daily habits")
# The extended description's lines stay within 80 characters, as Debian's
# tools show them.
set(CPACK_PACKAGE_DESCRIPTION "tavik.cal shows and edits calendars, events and reminders, shares
calendars, brings in Google calendars, exports PDF, and keeps habits,
timers and daily reflections.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "tavik.cal maintainers <packages@tavik.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs go in stripped: their debug information is about half of what
# the build installs, and a user's package has no use for it.
set(CPACK_STRIP_FILES ON)

set(_opened_depends)
execute_process(
  COMMAND grep -rhoE --include=*.cpp --include=*.h --exclude-dir=tests "\"lib[A-Za-z0-9_.+-]*[.]so([.][0-9]+)+\""
          ${CMAKE_SOURCE_DIR}/qim/src ${CMAKE_SOURCE_DIR}/shared/src
  OUTPUT_VARIABLE _named OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE "\"" "" _named "${_named}")
string(REPLACE "\n" ";" _named "${_named}")
list(REMOVE_DUPLICATES _named)
execute_process(COMMAND /sbin/ldconfig -p OUTPUT_VARIABLE _cache)
foreach(soname IN LISTS _named)
  string(REGEX MATCH "${soname} \\(libc6,x86-64[^)]*\\) => ([^\n]*)" _found "${_cache}")
  if(NOT _found)
    message(STATUS "package: ${soname} is not installed here; the package will not depend on it")
    continue()
  endif()
  execute_process(COMMAND dpkg-query -S ${CMAKE_MATCH_1} OUTPUT_VARIABLE _owner RESULT_VARIABLE _rc
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT _rc EQUAL 0)
    # The cache may name the library by a link another path owns.
    file(REAL_PATH ${CMAKE_MATCH_1} _real)
    execute_process(COMMAND dpkg-query -S ${_real} OUTPUT_VARIABLE _owner RESULT_VARIABLE _rc
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT _rc EQUAL 0)
    message(STATUS "package: no package holds ${soname}; the package will not depend on it")
    continue()
  endif()
  string(REGEX REPLACE ":.*" "" _package "${_owner}")
  execute_process(COMMAND dpkg-query -W -f=\${Version} ${_package} OUTPUT_VARIABLE _version
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REGEX REPLACE "-[^-]*$" "" _upstream "${_version}")
  list(APPEND _opened_depends "${_package} (>= ${_upstream})")
endforeach()
list(REMOVE_DUPLICATES _opened_depends)
list(JOIN _opened_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Programs it starts rather than loads: the file dialog, and the browser
# opener for sign-in pages and links.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "zenity, xdg-utils")
include(CPack)
