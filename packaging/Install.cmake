# Installing and packaging. `cmake --install <build> [--prefix P]` (DESTDIR honoured) lays out the
# game as a Linux desktop game:
#   games/velmora, games/velmora-math  (games/, as Debian keeps games; VELMORA_INSTALL_GAMESDIR)
#   share/velmora/                     the pictures and sounds the game loads (not the fonts:
#                                      the game takes the system's DejaVu and Liberation fonts)
#   share/applications/                the desktop entry
#   share/icons/hicolor/NxN/apps/      the icon at 48, 128 and 256 px (drawn by tools/assets)
#   share/metainfo/                    the AppStream description
#   share/man/man6/velmora.6.gz, share/man/man1/velmora-math.1.gz
#   share/doc/velmora/                 copyright (every licence, machine-readable) and changelog.gz
# `cpack -G DEB` makes a Debian package of the same tree under /usr, its dependencies worked out
# by dpkg-shlibdeps from the libraries the programs link, plus Debian's two font packages.

# Installing (and cpack) takes what is built and builds nothing itself: build the velmora and
# velmora-math targets first (cmake --build <build>), not the benchmarks and tests as well.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(VELMORA_APP_ID org.velmora.Velmora)
# The date of this version, shown in the AppStream release list and the manual pages.
set(VELMORA_RELEASE_DATE 2026-12-16)
set(VELMORA_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/velmora")
set(VELMORA_INSTALL_GAMESDIR games CACHE STRING "Where the programs are installed, under the prefix")
set(VELMORA_PACKAGE_CONTACT "Velmora developers <velmora@example.org>"
  CACHE STRING "Maintainer of the Debian package, and the contact in its copyright file and changelog")
# Build trees configured before kept an address that mail cannot reach (lintian: bogus-mail-host).
if(VELMORA_PACKAGE_CONTACT STREQUAL "Velmora developers <velmora@invalid>")
  set_property(CACHE VELMORA_PACKAGE_CONTACT PROPERTY VALUE "Velmora developers <velmora@example.org>")
endif()
# Where the project publishes its pages; the metainfo's screenshots are docs/*.png under it.
set(VELMORA_HOMEPAGE "https://velmora.example.org" CACHE STRING "The project's home page")

# The release date as the Debian changelog writes it.
execute_process(COMMAND env LC_ALL=C date -u -R -d "${VELMORA_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE VELMORA_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE date_status)
if(NOT date_status EQUAL 0)
  message(FATAL_ERROR "date could not write ${VELMORA_RELEASE_DATE} as RFC 2822")
endif()

# Fills in a file of packaging/ into the build tree's packaging/; with GZIP, compresses it as
# Debian wants manual pages and changelogs (gzip -9n: the smallest, with no name or time inside,
# so the same source gives the same bytes).
function(velmora_packaging_file name out_var)
  cmake_parse_arguments(PARSE_ARGV 2 arg "GZIP" "" "")
  set(filled "${CMAKE_BINARY_DIR}/packaging/${name}")
  configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${name}.in" "${filled}" @ONLY)
  if(arg_GZIP)
    execute_process(COMMAND gzip -9n -c "${filled}" OUTPUT_FILE "${filled}.gz" RESULT_VARIABLE gzip_status)
    if(NOT gzip_status EQUAL 0)
      message(FATAL_ERROR "gzip could not compress ${filled}")
    endif()
    set(filled "${filled}.gz")
  endif()
  set(${out_var} "${filled}" PARENT_SCOPE)
endfunction()

install(TARGETS velmora velmora-math RUNTIME DESTINATION "${VELMORA_INSTALL_GAMESDIR}")

# The contact sheet, the desktop icons and the licence texts are not loaded by the game; the
# fonts are the system's.
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION "${CMAKE_INSTALL_DATADIR}/velmora"
  PATTERN "preview.png" EXCLUDE
  PATTERN "icons" EXCLUDE
  PATTERN "fonts" EXCLUDE
  PATTERN "LICENSE*" EXCLUDE)

install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/icons/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")

install(FILES "${CMAKE_CURRENT_LIST_DIR}/${VELMORA_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

velmora_packaging_file(${VELMORA_APP_ID}.metainfo.xml metainfo)
install(FILES "${metainfo}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

foreach(page velmora.6 velmora-math.1)
  velmora_packaging_file(${page} compressed GZIP)
  string(REGEX MATCH "[0-9]+$" section "${page}")
  install(FILES "${compressed}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}")
endforeach()

velmora_packaging_file(copyright copyright)
velmora_packaging_file(changelog changelog GZIP)
install(FILES "${copyright}" "${changelog}" DESTINATION "${VELMORA_DOCDIR}")

# ---- The Debian package ------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Velmora developers")
set(CPACK_PACKAGE_CONTACT "${VELMORA_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "five-reel, nine-line video slot machine")
# The long description, below the summary line; CPack indents it and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Velmora is a desktop video slot machine: five reels and nine pay lines, with
wild and scatter pays, a card double-up after a win, autoplay, an operator
menu with persistent credit meters and a score card of every pay. It plays
for credits only.

velmora-math works out the game's exact return to player from the reel strips
and pay table and checks it by simulation.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The game's text is drawn with these fonts; dpkg-shlibdeps adds the libraries to this list.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELMORA_HOMEPAGE}")
set(CPACK_STRIP_FILES ON)
include(CPack)
