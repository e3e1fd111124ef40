# calc_xharness: the X harness library (Xvfb, processes, windows, XTest input,
# pixels and PNG output), shared by the end-to-end tests, the window layer's
# probes and the desktop figures. Included by each of them; defined once.
include_guard(GLOBAL)

find_package(X11 REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/rgb_image.cmake)
if(NOT X11_XTest_FOUND)
  message(FATAL_ERROR "the end-to-end harness needs XTest (libxtst-dev)")
endif()

add_library(calc_xharness STATIC
  ${CMAKE_CURRENT_LIST_DIR}/xharness_process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xharness_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xharness_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xharness_pixels.cpp
)
target_include_directories(calc_xharness PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(calc_xharness PUBLIC X11::X11 X11::Xtst calc_rgb_image)
