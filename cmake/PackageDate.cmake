# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): every time in the
# package is SOURCE_DATE_EPOCH, so that two packages of one commit are the
# same byte for byte. Unless the environment gives one, it is the commit's
# date, or outside a git clone the newest changelog entry's.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(calc_epoch "")
  find_program(calc_git git)
  if(calc_git AND EXISTS "${CPACK_CALC_SOURCE_DIR}/.git")
    execute_process(COMMAND "${calc_git}" -C "${CPACK_CALC_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE calc_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT calc_epoch MATCHES "^[0-9]+$")
    find_program(calc_parsechangelog dpkg-parsechangelog)
    if(calc_parsechangelog)
      execute_process(COMMAND "${calc_parsechangelog}" -l "${CPACK_CALC_SOURCE_DIR}/data/changelog" -S Timestamp
                      OUTPUT_VARIABLE calc_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(calc_epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${calc_epoch}")
  else()
    message(WARNING "no commit date or changelog date: the package's times are the build's")
  endif()
endif()
