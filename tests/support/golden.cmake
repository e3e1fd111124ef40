# calc_golden: the table of golden screens and the reading of their PNGs,
# shared by the headless golden test, the end-to-end golden test and the
# program that records the goldens. Included by each; defined once.
include_guard(GLOBAL)

include(${CMAKE_CURRENT_LIST_DIR}/rgb_image.cmake)

add_library(calc_golden STATIC ${CMAKE_CURRENT_LIST_DIR}/golden_screens.cpp)
target_include_directories(calc_golden PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(calc_golden PUBLIC calc_rgb_image)
# Where the goldens live in the source tree, for every program that links them.
target_compile_definitions(calc_golden PUBLIC CALC_GOLDENS_DIR="${PROJECT_SOURCE_DIR}/tests/goldens")

# calc_golden_headless: the rows replayed on the recording backend, for the
# headless golden test and for end-to-end tests that compare the window with
# the same row drawn without one.
add_library(calc_golden_headless STATIC ${CMAKE_CURRENT_LIST_DIR}/golden_headless.cpp)
target_link_libraries(calc_golden_headless PUBLIC calc_golden calc_shell raylib_record)
