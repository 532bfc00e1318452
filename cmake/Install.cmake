# cmake --install and the packages: the program in bin/ (games/ for /usr,
# where Debian keeps its games, so in the Debian packages; bin/ in the RPM,
# as Fedora and openSUSE keep theirs), its pictures in share/tonnager/, the
# manual page, the licence, the tutorial, the demo variants as examples, and
# for window builds the menu entry with its icon, the variant files' MIME
# type and the software-centre metadata.
set(TONNAGER_INSTALLED_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/tonnager)
set(PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tonnager)

# Stripped unless a debug build is asked for; a distribution's package
# build turns it off and strips by its own rules (debian/rules).
option(TONNAGER_INSTALL_STRIP "Strip the program and module when installing" ON)
if(TONNAGER_INSTALL_STRIP AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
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
# Decided when installing, since cpack installs this build for /usr: its
# per-package settings (packaging/cpack-options.cmake) name the folder.
install(CODE "if(DEFINED ENV{TONNAGER_PROGRAM_DIR})
  set(TONNAGER_PROGRAM_DIR \$ENV{TONNAGER_PROGRAM_DIR})
elseif(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
  set(TONNAGER_PROGRAM_DIR games)
else()
  set(TONNAGER_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
endif()
if(TONNAGER_PROGRAM_DIR STREQUAL games)
  set(TONNAGER_MENU_ENTRY \"${CMAKE_BINARY_DIR}/packaging/games/tonnager.desktop\")
else()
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

# The changelog of the Debian source package, also in the CPack packages.
set(CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog)
configure_file(${PROJECT_SOURCE_DIR}/debian/changelog ${CHANGELOG} COPYONLY)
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
  # The variant files' type, which the menu entry opens.
  install(FILES ${PACKAGING_DIR}/tonnager.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME tonnager.xml)
endif()

# cpack -G DEB and cpack -G RPM: packages for /usr whose dependencies come
# from the shared libraries the program links.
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

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE "MIT AND GPL-2.0-only")
set(CPACK_RPM_PACKAGE_SUMMARY "Editor for the user variant files of MechWarrior")
set(CPACK_RPM_PACKAGE_GROUP "Amusements/Games")
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${CPACK_PACKAGE_CONTACT}")
set(CPACK_RPM_PACKAGE_URL ${TONNAGER_HOMEPAGE})
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
# libpng by the name its library provides, as every RPM distribution
# spells it; the linked libraries are found by rpmbuild.
if(TONNAGER_PNG_SONAME)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_RPM_PACKAGE_REQUIRES "${TONNAGER_PNG_SONAME}()(64bit)")
  else()
    set(CPACK_RPM_PACKAGE_REQUIRES "${TONNAGER_PNG_SONAME}")
  endif()
endif()
# Folders the system's own packages own.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/share/applications /usr/share/icons /usr/share/icons/hicolor /usr/share/metainfo /usr/share/mime
  /usr/share/mime/packages /usr/share/man /usr/share/man/man6 /usr/share/doc /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
foreach(size ${ICON_SIZES})
  list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
       /usr/share/icons/hicolor/${size}x${size} /usr/share/icons/hicolor/${size}x${size}/apps)
endforeach()
execute_process(COMMAND env LC_ALL=C date -u "+%a %b %d %Y" -d ${TONNAGER_RELEASE_DATE}
                OUTPUT_VARIABLE release_day OUTPUT_STRIP_TRAILING_WHITESPACE)
set(CPACK_RPM_CHANGELOG_FILE ${CMAKE_BINARY_DIR}/packaging/rpm-changelog)
file(WRITE ${CPACK_RPM_CHANGELOG_FILE}
     "* ${release_day} ${CPACK_PACKAGE_CONTACT} - ${PROJECT_VERSION}-1\n- Release ${PROJECT_VERSION}.\n")
# Where each format puts the program.
set(CPACK_PROJECT_CONFIG_FILE ${PACKAGING_DIR}/cpack-options.cmake)
include(CPack)
