# The Windows edition, cross-built with mingw-w64 (scripts/windows.sh). The
# build-time programs ran in a native build, TONNAGER_HOST_BUILD; their
# outputs are copied into this build under the targets the native build
# gives them, so the tests and the package find them in the same places.
set(TONNAGER_HOST_BUILD "" CACHE PATH "Native build folder with the build-time outputs")
foreach(output generated/fonttables.cpp TONNAGER.GF icons/tonnager.ico demo/TONNAGER.GF)
  if(NOT EXISTS ${TONNAGER_HOST_BUILD}/${output})
    message(FATAL_ERROR "TONNAGER_HOST_BUILD must name a native build with ${output} (scripts/windows.sh)")
  endif()
endforeach()

enable_language(RC)
# The program's manifest (the UTF-8 code page among others); the test
# programs take it too, so that their narrow file names are UTF-8 as the
# program's are.
set(TONNAGER_RC_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
set(TONNAGER_MANIFEST ${CMAKE_BINARY_DIR}/packaging/tonnager.manifest)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/tonnager.manifest ${TONNAGER_MANIFEST} @ONLY)
set(TONNAGER_MANIFEST_RC ${CMAKE_BINARY_DIR}/packaging/manifest.rc)
file(WRITE ${TONNAGER_MANIFEST_RC} "1 24 \"${TONNAGER_MANIFEST}\"\n")

# Static libraries only: the program needs no DLL beside it.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

function(tonnager_host_output target)
  cmake_parse_arguments(PARSE_ARGV 1 OUTPUT "" "" "FILES")
  set(copies)
  foreach(file ${OUTPUT_FILES})
    add_custom_command(
      OUTPUT ${CMAKE_BINARY_DIR}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy ${TONNAGER_HOST_BUILD}/${file} ${CMAKE_BINARY_DIR}/${file}
      DEPENDS ${TONNAGER_HOST_BUILD}/${file}
      COMMENT "Taking ${file} from the native build")
    list(APPEND copies ${CMAKE_BINARY_DIR}/${file})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${copies})
endfunction()

file(GLOB_RECURSE demo_variants RELATIVE ${TONNAGER_HOST_BUILD} ${TONNAGER_HOST_BUILD}/demo/MECH2/MEK/*.MEK)
tonnager_host_output(gf_file FILES TONNAGER.GF)
tonnager_host_output(demo_files FILES demo/TONNAGER.GF ${demo_variants})
tonnager_host_output(icon_files FILES icons/tonnager.ico)

# The tests run under wine, in a prefix of the build's own that
# scripts/windows/test.sh prepares.
set(TONNAGER_WINEPREFIX ${CMAKE_BINARY_DIR}/../wine CACHE PATH "The wine prefix the tests run in")
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${TONNAGER_WINEPREFIX}
    ${PROJECT_SOURCE_DIR}/tests/windows/wine_program.sh)
