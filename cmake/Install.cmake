# cmake --install and the Debian package: the program in bin/ (games/ for
# /usr, where Debian keeps its games, so in the package), its pictures
# in share/tonnager/, the manual page, the licence, the tutorial, and for window builds
# the menu entry with its icon and the software-centre metadata.
set(TONNAGER_INSTALLED_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/tonnager)
set(PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tonnager)

# Stripped unless a debug build is asked for.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
endif()
# The menu entry names the program by its full path in /usr/games, and
# elsewhere by its name on the PATH.
foreach(place games other)
  if(place STREQUAL games)
    set(TONNAGER_MENU_COMMAND /usr/games/tonnager)
  else()
    set(TONNAGER_MENU_COMMAND tonnager)
  endif()
  configure_file(${PACKAGING_DIR}/tonnager.desktop.in ${CMAKE_BINARY_DIR}/packaging/${place}/tonnager.desktop @ONLY)
endforeach()
# Decided when installing, since cpack installs this build for /usr.
install(CODE "if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
  set(TONNAGER_PROGRAM_DIR games)
  set(TONNAGER_MENU_ENTRY \"${CMAKE_BINARY_DIR}/packaging/games/tonnager.desktop\")
else()
  set(TONNAGER_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
  set(TONNAGER_MENU_ENTRY \"${CMAKE_BINARY_DIR}/packaging/other/tonnager.desktop\")
endif()")
install(TARGETS tonnager RUNTIME DESTINATION "\${TONNAGER_PROGRAM_DIR}")
if(TONNAGER_WINDOW AND TONNAGER_WINDOW_MODULE)
  # A private module, found relative to the program (app/window_module.cpp).
  install(TARGETS window_frontend LIBRARY DESTINATION ${TONNAGER_MODULE_INSTALL_DIR}
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
install(FILES ${CMAKE_BINARY_DIR}/TONNAGER.GF DESTINATION ${CMAKE_INSTALL_DATADIR}/tonnager)

find_program(GZIP_PROGRAM gzip REQUIRED)
# file.gz beside file, built by target, with no time stamp inside.
function(tonnager_gzip target file)
  add_custom_command(
    OUTPUT ${file}.gz
    COMMAND ${GZIP_PROGRAM} -9nkf ${file}
    DEPENDS ${file}
    COMMENT "Compressing ${file}")
  add_custom_target(${target} ALL DEPENDS ${file}.gz)
endfunction()

set(MAN_PAGE ${CMAKE_BINARY_DIR}/packaging/tonnager.6)
configure_file(${PACKAGING_DIR}/tonnager.6.in ${MAN_PAGE} @ONLY)
tonnager_gzip(man_page ${MAN_PAGE})
install(FILES ${MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian changelog, dated with the release.
execute_process(COMMAND date -u -R -d ${TONNAGER_RELEASE_DATE}
                OUTPUT_VARIABLE TONNAGER_RELEASE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
set(CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog)
configure_file(${PACKAGING_DIR}/changelog.in ${CHANGELOG} @ONLY)
tonnager_gzip(changelog ${CHANGELOG})
install(FILES ${CHANGELOG}.gz ${PACKAGING_DIR}/copyright DESTINATION ${DOC_DIR})
# The tutorial that Help's "Getting Started" page points to.
install(FILES ${PROJECT_SOURCE_DIR}/docs/TUTORIAL.md DESTINATION ${DOC_DIR})

if(TONNAGER_WINDOW)
  install(CODE "file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
                     TYPE FILE FILES \"\${TONNAGER_MENU_ENTRY}\")")
  foreach(size ${ICON_SIZES})
    install(FILES ${ICON_DIR}/${size}x${size}/apps/tonnager.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  set(METAINFO ${CMAKE_BINARY_DIR}/packaging/${TONNAGER_APP_ID}.metainfo.xml)
  configure_file(${PACKAGING_DIR}/tonnager.metainfo.xml.in ${METAINFO} @ONLY)
  install(FILES ${METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# cpack -G DEB: a package for /usr whose dependencies come from the shared
# libraries the program links.
set(CPACK_PACKAGE_NAME tonnager)
set(CPACK_PACKAGE_VENDOR "The Tonnager authors")
set(CPACK_PACKAGE_CONTACT "Tonnager maintainers <maintainers@tonnager.example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the user variant files of MechWarrior")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TONNAGER_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libpng is loaded when a picture is written, not linked (pc/CMakeLists.txt),
# so its package is named here: the one that holds the library.
if(TONNAGER_PNG_SONAME)
  get_filename_component(png_file ${PNG_LIBRARY} REALPATH)
  execute_process(COMMAND dpkg-query -S ${png_file} OUTPUT_VARIABLE png_owner
                  ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX MATCH "^[^:, ]+" png_package "${png_owner}")
  if(png_package)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS ${png_package})
  endif()
endif()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Tonnager is a full-screen, mouse-and-keyboard editor for the user variant
files (.MEK) of the game MechWarrior, as it ran on a DOS PC with a VGA
screen. It raises or lowers a variant's max weight, speed, jump capacity,
heat sinks and head armor within fixed limits and writes back only those
six bytes. It finds the game's folder in a DOSBox configuration by itself.")
include(CPack)
