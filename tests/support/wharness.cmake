# calc_wharness: the Wayland harness (headless sway, the rig's own virtual
# keyboard and pointer client and screen copy, grim, swaymsg), on top of the X harness's
# process functions. Included by each user; defined once, and only where the
# rig can run: the Wayland backend is built and sway, swaymsg and grim are
# installed (users test for the target).
include_guard(GLOBAL)

include(${CMAKE_CURRENT_LIST_DIR}/xharness.cmake)

if(CALC_WAYLAND STREQUAL "OFF")
  message(STATUS "Wayland end-to-end suites left out: CALC_WAYLAND=OFF")
  return()
endif()
set(wayland_rig_missing "")
find_program(CALC_SWAY sway)
find_program(CALC_SWAYMSG swaymsg)
find_program(CALC_GRIM grim)
if(NOT TARGET calc_wayland_backend)
  list(APPEND wayland_rig_missing "the Wayland backend (libwayland-dev libxkbcommon-dev wayland-protocols libwayland-bin)")
endif()
if(NOT CALC_SWAY OR NOT CALC_SWAYMSG)
  list(APPEND wayland_rig_missing sway)
endif()
if(NOT CALC_GRIM)
  list(APPEND wayland_rig_missing grim)
endif()
if(wayland_rig_missing)
  string(JOIN ", " wayland_rig_missing_text ${wayland_rig_missing})
  if(CALC_ALL_SUITES)
    message(FATAL_ERROR "the Wayland end-to-end suites need ${wayland_rig_missing_text}: install the Debian packages")
  else()
    message(STATUS "Wayland end-to-end suites skipped: ${wayland_rig_missing_text} missing (Debian packages of those names)")
  endif()
  return()
endif()

set(wharness_generated ${CMAKE_CURRENT_BINARY_DIR}/wharness-protocols)
file(MAKE_DIRECTORY ${wharness_generated})
set(wharness_protocol_sources "")
foreach(name virtual-keyboard-unstable-v1 wlr-virtual-pointer-unstable-v1 wlr-screencopy-unstable-v1)
  set(xml ${CMAKE_CURRENT_LIST_DIR}/wayland/${name}.xml)
  add_custom_command(OUTPUT ${wharness_generated}/${name}-client-protocol.h ${wharness_generated}/${name}-protocol.c
                     COMMAND ${CALC_WAYLAND_SCANNER} client-header ${xml} ${wharness_generated}/${name}-client-protocol.h
                     COMMAND ${CALC_WAYLAND_SCANNER} private-code ${xml} ${wharness_generated}/${name}-protocol.c
                     DEPENDS ${xml} VERBATIM)
  list(APPEND wharness_protocol_sources ${wharness_generated}/${name}-protocol.c ${wharness_generated}/${name}-client-protocol.h)
endforeach()

add_library(calc_wharness STATIC ${CMAKE_CURRENT_LIST_DIR}/wharness.cpp ${CMAKE_CURRENT_LIST_DIR}/wharness_screencopy.cpp
            ${wharness_protocol_sources})
target_include_directories(calc_wharness PUBLIC ${CMAKE_CURRENT_LIST_DIR} PRIVATE ${wharness_generated})
target_link_libraries(calc_wharness PUBLIC calc_xharness PRIVATE PkgConfig::CALC_WAYLAND_LIBS)

# calc_wayland_suite(<target>): the program's tests with the labels e2e and
# wayland. gtest_discover_tests passes its PROPERTIES on split at every
# semicolon, so a list of labels is set by an include file of our own, run
# after the tests' own.
function(calc_wayland_suite target)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_LIST ${target}_tests PROPERTIES TIMEOUT 120)
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  file(WRITE ${labels_file} "if(${target}_tests)\n  set_tests_properties(\${${target}_tests} PROPERTIES LABELS \"e2e;wayland\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()
