# Installing and packaging. `cmake --install <build> [--prefix P]` (DESTDIR honoured) lays out the
# game as a Linux desktop game under the GNU directories:
#   bin/velmora, bin/velmora-math
#   share/velmora/                     the pictures, fonts and sounds the game loads
#   share/applications/                the desktop entry
#   share/icons/hicolor/NxN/apps/      the icon at 48, 128 and 256 px (drawn by tools/assets)
#   share/metainfo/                    the AppStream description
#   share/man/man6/velmora.6, share/man/man1/velmora-math.1
#   share/doc/velmora/                 where the assets come from, and the licences of the fonts
# `cpack -G DEB` makes a Debian package of the same tree under /usr, its dependencies worked out
# by dpkg-shlibdeps from the libraries the programs link.

# Installing (and cpack) takes what is built and builds nothing itself: build the velmora and
# velmora-math targets first (cmake --build <build>), not the benchmarks and tests as well.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(VELMORA_APP_ID org.velmora.Velmora)
# The date of this version, shown in the AppStream release list and the manual pages.
set(VELMORA_RELEASE_DATE 2026-12-16)
set(VELMORA_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/velmora")

install(TARGETS velmora velmora-math RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# The contact sheet, the desktop icons and the licence texts are not loaded by the game.
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION "${CMAKE_INSTALL_DATADIR}/velmora"
  PATTERN "preview.png" EXCLUDE
  PATTERN "icons" EXCLUDE
  PATTERN "LICENSE*" EXCLUDE)

install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/icons/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")

install(FILES "${CMAKE_CURRENT_LIST_DIR}/${VELMORA_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

configure_file("${CMAKE_CURRENT_LIST_DIR}/${VELMORA_APP_ID}.metainfo.xml.in"
  "${CMAKE_BINARY_DIR}/packaging/${VELMORA_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/${VELMORA_APP_ID}.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

foreach(page velmora.6 velmora-math.1)
  configure_file("${CMAKE_CURRENT_LIST_DIR}/${page}.in" "${CMAKE_BINARY_DIR}/packaging/${page}" @ONLY)
  string(REGEX MATCH "[0-9]+$" section "${page}")
  install(FILES "${CMAKE_BINARY_DIR}/packaging/${page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}")
endforeach()

install(FILES
  "${CMAKE_SOURCE_DIR}/assets/LICENSES.md"
  "${CMAKE_SOURCE_DIR}/assets/LICENSE-NotoColorEmoji.txt"
  "${CMAKE_SOURCE_DIR}/assets/fonts/LICENSE-DejaVu.txt"
  "${CMAKE_SOURCE_DIR}/assets/fonts/LICENSE-Liberation.txt"
  DESTINATION "${VELMORA_DOCDIR}")

# ---- The Debian package ------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Velmora developers")
set(VELMORA_PACKAGE_CONTACT "Velmora developers <velmora@invalid>"
  CACHE STRING "Maintainer field of the Debian package")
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
set(CPACK_STRIP_FILES ON)
include(CPack)
