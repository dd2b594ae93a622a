# A test program starts once per case: thousands of starts in a run, and each
# start loads and relocates every shared library the program links. ICU,
# libical and SQLite carry the most relocations of those that nearly every
# test program links, so test programs link their archives instead, and are
# linked position-dependent, which leaves none of their own code to relocate
# either. OpenSSL (the most relocations of the rest) and the image codecs
# follow: each library loaded costs a start its mappings even when it is
# small. Libraries that a shared library kept also loads (libpng and zlib
# under FreeType) stay shared, so that a program never holds two copies. The
# application and the tools keep the shared libraries.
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

find_library(TAVIK_CRYPTO_SO NAMES crypto REQUIRED)
find_library(TAVIK_SSL_SO NAMES ssl REQUIRED)
tavik_library_with_archives(OpenSSL::Crypto "${TAVIK_CRYPTO_SO}" "libcrypto.a" "${_tavik_system_deps}")
tavik_library_with_archives(OpenSSL::SSL "${TAVIK_SSL_SO};OpenSSL::Crypto" "libssl.a;libcrypto.a"
                            "${_tavik_system_deps}")

# The codecs the image modules decode and encode with.
pkg_check_modules(TAVIK_CODECS REQUIRED libpng libjpeg libwebp libwebpdemux lcms2 libtiff-4)
find_library(TAVIK_GIF_SO NAMES gif REQUIRED)
find_library(TAVIK_PNG_SO NAMES png16 REQUIRED)
find_library(TAVIK_JPEG_SO NAMES jpeg REQUIRED)
find_library(TAVIK_LCMS2_SO NAMES lcms2 REQUIRED)
set(_tavik_codec_deps "${TAVIK_PNG_SO};${TAVIK_LCMS2_SO};z;${_tavik_system_deps}")
tavik_library_with_archives(tavik::image_codecs "${TAVIK_CODECS_LINK_LIBRARIES};${TAVIK_GIF_SO}"
                            "libtiff.a;libwebpdemux.a;libwebp.a;libjpeg.a;libgif.a;libLerc.a;libjbig.a;libzstd.a;liblzma.a;libdeflate.a"
                            "${_tavik_codec_deps}")
tavik_library_with_archives(tavik::image_encoders "${TAVIK_PNG_SO};${TAVIK_JPEG_SO}" "libjpeg.a"
                            "${TAVIK_PNG_SO};${_tavik_system_deps}")
foreach(t tavik::image_codecs tavik::image_encoders)
  set_property(TARGET ${t} PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${TAVIK_CODECS_INCLUDE_DIRS}")
endforeach()
