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

# Hardening as Debian builds its packages (dpkg-buildflags, with bindnow and
# the x86 branch protection): position-independent executables, a stack
# protector, checked string and memory functions, format strings that cannot
# come from data, and a read-only GOT bound at start. The sanitizer and fuzz
# builds do without it: their own checks replace the libc ones that
# _FORTIFY_SOURCE picks, and -O0 leaves nothing to fortify.
if(NOT CALC_SANITIZE AND NOT CALC_FUZZ)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES C CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)

  include(CheckCompilerFlag)
  include(CheckLinkerFlag)
  include(CheckCXXSourceCompiles)
  # -Wformat=2 above holds Debian's -Wformat already; a later plain -Wformat
  # would lower it again.
  target_compile_options(calc_build_flags INTERFACE -Werror=format-security)
  foreach(flag -fstack-protector-strong -fcf-protection)
    string(MAKE_C_IDENTIFIER "CALC_HAS${flag}" has_flag)
    check_compiler_flag(CXX ${flag} ${has_flag})
    if(${has_flag})
      target_compile_options(calc_build_flags INTERFACE ${flag})
    endif()
  endforeach()
  foreach(flag -Wl,-z,relro -Wl,-z,now)
    string(MAKE_C_IDENTIFIER "CALC_HAS${flag}" has_flag)
    check_linker_flag(CXX ${flag} ${has_flag})
    if(${has_flag})
      target_link_options(calc_build_flags INTERFACE ${flag})
    endif()
  endforeach()

  # Fortification needs optimisation, so only the optimised configurations
  # get it, and only where the compiler does not define it already (Ubuntu's
  # gcc does, at a higher level, which a second definition would clash with).
  set(CMAKE_REQUIRED_FLAGS -O2)
  check_cxx_source_compiles("#include <cstdio>
    #ifdef _FORTIFY_SOURCE
    #error fortified already
    #endif
    int main() { return 0; }" CALC_FORTIFY_FREE)
  unset(CMAKE_REQUIRED_FLAGS)
  if(CALC_FORTIFY_FREE)
    target_compile_definitions(calc_build_flags INTERFACE
      $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  endif()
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
