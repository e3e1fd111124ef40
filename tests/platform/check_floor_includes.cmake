# Compiles a one-line probe for each header against one target's include
# directories: every header in `found` must compile, and every header in
# `refused` must stop the compiler because it is not found there.
#
#   cmake -DSETTINGS=<file> -P check_floor_includes.cmake
#
# The settings file sets compiler, target, include_dirs, found, refused and
# probe_dir.
cmake_minimum_required(VERSION 3.25)
include(${SETTINGS})
if(NOT include_dirs)
  message(FATAL_ERROR "${target}: no include directories to try the headers against")
endif()
set(include_flags "")
foreach(dir IN LISTS include_dirs)
  list(APPEND include_flags -I${dir})
endforeach()

file(MAKE_DIRECTORY ${probe_dir})
set(wrong "")
foreach(header IN LISTS found refused)
  string(MAKE_C_IDENTIFIER ${header} probe_name)
  set(probe ${probe_dir}/${probe_name}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n")
  execute_process(COMMAND ${compiler} -std=c++20 -fsyntax-only ${include_flags} ${probe}
                  RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(header IN_LIST found)
    if(NOT result EQUAL 0)
      string(APPEND wrong "${header}: should compile, but:\n${said}\n")
    endif()
  else()
    # GCC and clang say it their own way.
    string(FIND "${said}" "${header}: No such file" gcc_missing)
    string(FIND "${said}" "'${header}' file not found" clang_missing)
    if(result EQUAL 0 OR (gcc_missing EQUAL -1 AND clang_missing EQUAL -1))
      string(APPEND wrong "${header}: should not be found from ${target}, but the compiler said (status ${result}):\n${said}\n")
    endif()
  endif()
endforeach()

if(wrong)
  message(FATAL_ERROR "${target}:\n${wrong}")
endif()
list(LENGTH found found_count)
list(LENGTH refused refused_count)
message(STATUS "${target}: ${found_count} headers of its own and lower floors found, ${refused_count} of other floors refused")
