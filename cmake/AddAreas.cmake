# CalcAddAreas(<area>...): adds the folder of each area that has a
# CMakeLists.txt of its own; an area that has none yet is skipped.
function(CalcAddAreas)
  foreach(area IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/CMakeLists.txt)
      add_subdirectory(${area})
    endif()
  endforeach()
endfunction()
