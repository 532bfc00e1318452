# Run by cmake --install: writes the desktop entry straight into the install
# tree, naming the launcher by its full path under this install's prefix.
# Expects TONNAGER_DESKTOP_SOURCE, TONNAGER_BINDIR and TONNAGER_DATADIR.
set(launcher "${CMAKE_INSTALL_PREFIX}/${TONNAGER_BINDIR}/tonnager-launch")
cmake_path(ABSOLUTE_PATH launcher NORMALIZE)

# Exec takes the path in double quotes, where \ " ` and $ are written with a
# backslash, and the entry's own escaping then doubles every backslash.
set(TONNAGER_LAUNCHER "")
string(LENGTH "${launcher}" length)
math(EXPR last "${length} - 1")
foreach(i RANGE ${last})
  string(SUBSTRING "${launcher}" ${i} 1 c)
  if(c STREQUAL "\\" OR c STREQUAL "\"" OR c STREQUAL "`" OR c STREQUAL "$")
    string(APPEND TONNAGER_LAUNCHER "\\\\")
  endif()
  string(APPEND TONNAGER_LAUNCHER "${c}")
endforeach()

set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${TONNAGER_DATADIR}/applications/tonnager.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${TONNAGER_DESKTOP_SOURCE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
