# calc_build_flags: the compile and link flags of every target built from the
# project's own sources, ours and the tests' alike. CalcUseBuildFlags links it
# into each of them once they all exist, so that no folder can forget it and
# nothing outside the project gets it.
add_library(calc_build_flags INTERFACE)

# The layout and the number formatting depend on float and double arithmetic
# done exactly as written: no fused multiply-add, no fast-math.
target_compile_options(calc_build_flags INTERFACE -ffp-contract=off -fno-fast-math)
target_compile_options(calc_build_flags INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wformat=2 -Wundef)
if(CALC_WERROR)
  target_compile_options(calc_build_flags INTERFACE -Werror)
endif()
if(CALC_SANITIZE)
  target_compile_options(calc_build_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(calc_build_flags INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# CalcUseBuildFlags(<folder>): links calc_build_flags into every compiled
# target that <folder> and the folders added below it define.
function(CalcUseBuildFlags folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE calc_build_flags)
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    CalcUseBuildFlags(${subfolder})
  endforeach()
endfunction()
