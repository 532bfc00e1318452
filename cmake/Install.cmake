# cmake --install: the program and its launcher in bin/, the graphics data
# file in share/tonnager/, and for the window build a desktop entry that
# starts the launcher.
include(GNUInstallDirs)

install(TARGETS tonnager RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/../packaging/tonnager-launch
        DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/TONNAGER.GF
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tonnager)

if(TONNAGER_WINDOW)
  # The entry names the launcher by its full path, known only once the
  # prefix of this install is, so it is written at install time.
  install(CODE "
    set(TONNAGER_DESKTOP_SOURCE [[${CMAKE_CURRENT_LIST_DIR}/../packaging/tonnager.desktop.in]])
    set(TONNAGER_BINDIR [[${CMAKE_INSTALL_BINDIR}]])
    set(TONNAGER_DATADIR [[${CMAKE_INSTALL_DATADIR}]])
    include([[${CMAKE_CURRENT_LIST_DIR}/WriteDesktopEntry.cmake]])
  ")
endif()
