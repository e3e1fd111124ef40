# The package an installed raylib 5.0 gives CMake: the imported target raylib.
# Installed by the CALC_RAYLIB_PACKAGE build, which packs our own layer this
# way to test the build against an installed raylib.
get_filename_component(_raylib_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET raylib)
  add_library(raylib SHARED IMPORTED)
  set_target_properties(raylib PROPERTIES
    IMPORTED_LOCATION "${_raylib_prefix}/lib/libraylib.so"
    INTERFACE_INCLUDE_DIRECTORIES "${_raylib_prefix}/include")
endif()
unset(_raylib_prefix)
