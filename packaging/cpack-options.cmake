# Read by cpack for each package it makes: the program's folder under /usr,
# which the install rules take (cmake/Install.cmake). Debian keeps its
# games in /usr/games; Fedora and openSUSE keep theirs in /usr/bin.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(ENV{TONNAGER_PROGRAM_DIR} games)
elseif(CPACK_GENERATOR STREQUAL "RPM")
  set(ENV{TONNAGER_PROGRAM_DIR} bin)
else()
  unset(ENV{TONNAGER_PROGRAM_DIR})
endif()
