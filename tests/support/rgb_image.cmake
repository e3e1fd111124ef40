# calc_rgb_image: 8-bit RGB images, their comparison and their PNG files,
# shared by the golden screens and the X harness. Included by each; defined once.
include_guard(GLOBAL)

find_package(ZLIB REQUIRED)

add_library(calc_rgb_image STATIC
  ${CMAKE_CURRENT_LIST_DIR}/rgb_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_file.cpp
)
target_include_directories(calc_rgb_image PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(calc_rgb_image PUBLIC ZLIB::ZLIB)
