# The emulated PC that every front end shares: screen, keyboard, clock,
# random numbers, mouse driver, video BIOS, interrupts, DOS, observation,
# and the host calls the front end answers.
set(PLATFORM_MACHINE_SOURCES
  blocks.cpp
  clock.cpp
  cp437.cpp
  dos.cpp
  dos_names.cpp
  dos_search.cpp
  dos_signals.cpp
  host.cpp
  interrupts.cpp
  keyboard.cpp
  machine.cpp
  mouse.cpp
  observe.cpp
  programfiles.cpp
  random.cpp
  text.cpp
  video.cpp
  videobios.cpp
  videodraw.cpp)
list(TRANSFORM PLATFORM_MACHINE_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
