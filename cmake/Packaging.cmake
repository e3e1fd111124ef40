# Installation and packaging: the binaries, the desktop entry, icons, AppStream
# metainfo and the manual pages in the freedesktop layout (GNUInstallDirs),
# a Debian package through CPack, and the tests that check all of them.
# Included last from the top-level CMakeLists.txt, once every target exists.

set(CALC_APP_ID io.github.exactcalc.Calculator)
set(CALC_HOMEPAGE https://github.com/exactcalc/calculator)
set(CALC_MAINTAINER "Calculator developers <dev@calculator.invalid>")
# Must agree with <project_license> in the metainfo file.
set(CALC_LICENSE MIT)

set(calc_data ${PROJECT_SOURCE_DIR}/data)
set(calc_desktop ${calc_data}/${CALC_APP_ID}.desktop)
set(calc_metainfo ${calc_data}/${CALC_APP_ID}.metainfo.xml)
set(calc_manpage ${PROJECT_SOURCE_DIR}/man/calc-eval.1)
set(calc_app_manpage ${PROJECT_SOURCE_DIR}/man/calculator.1)

# The binaries go in from their own folders: src/shell installs `calculator`
# (when a window layer exists) and tools/ installs `calc-eval`.

# A stripped install (cpack, cmake --install --strip) drops the compiler's
# .comment section from the programs and the accessibility module too, as
# Debian's own packages do.
function(CalcDropCommentOnStrip target folder)
  if(NOT TARGET ${target} OR NOT CMAKE_OBJCOPY)
    return()
  endif()
  if(IS_ABSOLUTE ${folder})
    set(installed "${folder}")
  else()
    set(installed "\${CMAKE_INSTALL_PREFIX}/${folder}")
  endif()
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
      \"\$ENV{DESTDIR}${installed}/$<TARGET_FILE_NAME:${target}>\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")
endfunction()
CalcDropCommentOnStrip(calculator ${CMAKE_INSTALL_BINDIR})
CalcDropCommentOnStrip(calc-eval ${CMAKE_INSTALL_BINDIR})
CalcDropCommentOnStrip(calculator_a11y "${CALC_A11Y_INSTALL_DIR}")
CalcDropCommentOnStrip(calculator_wayland "${CALC_A11Y_INSTALL_DIR}")

install(FILES ${calc_desktop} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${calc_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48x48 128x128)
  install(FILES ${calc_data}/icons/hicolor/${size}/apps/${CALC_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
install(FILES ${calc_data}/icons/hicolor/scalable/apps/${CALC_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages and the changelog go in compressed, as Debian expects; gzip -n
# keeps the archive the same from build to build. Without gzip they go in as
# they are.
find_program(CALC_GZIP gzip)
mark_as_advanced(CALC_GZIP)
function(CalcInstallCompressed source destination)
  if(CALC_GZIP)
    get_filename_component(name ${source} NAME)
    set(compressed ${PROJECT_BINARY_DIR}/packaging/${name}.gz)
    add_custom_command(OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
      COMMAND ${CALC_GZIP} -9 -n -c ${source} > ${compressed}
      DEPENDS ${source}
      VERBATIM)
    add_custom_target(calc_gzip_${name} ALL DEPENDS ${compressed})
    install(FILES ${compressed} DESTINATION ${destination})
  else()
    install(FILES ${source} DESTINATION ${destination})
  endif()
endfunction()

# Each program's manual goes in with the program.
if(TARGET calc-eval)
  CalcInstallCompressed(${calc_manpage} ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(TARGET calculator)
  CalcInstallCompressed(${calc_app_manpage} ${CMAKE_INSTALL_MANDIR}/man1)
endif()
CalcInstallCompressed(${calc_data}/changelog ${CMAKE_INSTALL_DOCDIR})

configure_file(${calc_data}/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: cpack -G DEB in the build folder gives
# calculator_<version>_<arch>.deb, its dependencies from dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME calculator)
set(CPACK_PACKAGE_VENDOR "The Calculator developers")
set(CPACK_PACKAGE_CONTACT "${CALC_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop calculator with 15-significant-digit results")
set(CPACK_PACKAGE_HOMEPAGE_URL ${CALC_HOMEPAGE})
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CALC_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${CALC_HOMEPAGE})
# The long description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Calculator evaluates arithmetic expressions typed in a one-line editor or
built on an on-screen keypad: decimal numbers with powers of ten, + - * /,
integer powers, factorials, parentheses, PI, n-th roots, logarithms to any
whole-number base and the previous answer. It has thirty colour themes and
a help page.

The package also contains calc-eval, which evaluates expressions from the
command line or standard input with the same results as the window.")
# Depends is worked out from the libraries the programs link: the C and C++
# runtimes, libX11, libXext and libedit; nothing of a graphics stack.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The package's times: see PackageDate.cmake.
set(CPACK_CALC_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageDate.cmake)
include(CPack)

if(BUILD_TESTING)
  set(calc_install_tests ${PROJECT_SOURCE_DIR}/tests/install)

  add_test(NAME install.desktop_entry
    COMMAND sh ${calc_install_tests}/check_desktop_entry.sh ${calc_desktop} ${CALC_APP_ID})
  add_test(NAME install.metainfo
    COMMAND sh ${calc_install_tests}/check_metainfo.sh ${calc_metainfo} ${CALC_APP_ID}
            ${PROJECT_VERSION} ${CALC_LICENSE})
  add_test(NAME install.manpage
    COMMAND sh ${calc_install_tests}/check_manpage.sh ${calc_manpage} ${PROJECT_VERSION}
            NAME SYNOPSIS DESCRIPTION "TERMINAL USE" OPTIONS EXPRESSIONS OUTPUT "EXIT STATUS" EXAMPLES)
  add_test(NAME install.manpage_calculator
    COMMAND sh ${calc_install_tests}/check_manpage.sh ${calc_app_manpage} ${PROJECT_VERSION}
            NAME SYNOPSIS DESCRIPTION KEYS "EXIT STATUS")
  # The binaries expected in bin are the ones this build makes.
  add_test(NAME install.layout
    COMMAND sh ${calc_install_tests}/check_install_layout.sh ${PROJECT_BINARY_DIR} $<CONFIG>
            ${CALC_APP_ID} $<TARGET_EXISTS:calculator> $<TARGET_EXISTS:calc-eval>)
  add_test(NAME install.deb
    COMMAND sh ${calc_install_tests}/check_deb.sh ${PROJECT_BINARY_DIR} $<CONFIG> ${PROJECT_VERSION}
            ${calc_data}/changelog)
  set(calc_install_test_names
      install.desktop_entry install.metainfo install.manpage install.manpage_calculator
      install.layout install.deb)
  if(TARGET calc-eval)
    # Every result that either page states, run through calc-eval.
    add_test(NAME install.manpage_examples
      COMMAND sh ${calc_install_tests}/check_manpage_examples.sh $<TARGET_FILE:calc-eval>
              ${calc_manpage} ${calc_app_manpage})
    list(APPEND calc_install_test_names install.manpage_examples)
  endif()
  if(TARGET calculator)
    add_test(NAME install.window_class
      COMMAND sh ${calc_install_tests}/check_window_class.sh $<TARGET_FILE:calculator> ${calc_desktop})
    list(APPEND calc_install_test_names install.window_class)
  endif()
  set_tests_properties(${calc_install_test_names} PROPERTIES SKIP_RETURN_CODE 77 LABELS install)

  # What lintian says of the package. Like the other install checks it
  # needs the project's own libraries only; like the other tests that build
  # a package it is left out under the sanitizers.
  add_test(NAME package.lintian
    COMMAND sh ${calc_install_tests}/check_lintian.sh ${PROJECT_BINARY_DIR} $<CONFIG>)
  set_tests_properties(package.lintian PROPERTIES SKIP_RETURN_CODE 77 LABELS "install;package")

  # Two builds of the same commit give the same package, byte for byte.
  add_test(NAME package.reproducible
    COMMAND sh ${calc_install_tests}/check_reproducible.sh ${PROJECT_BINARY_DIR} $<CONFIG> ${PROJECT_SOURCE_DIR})
  set_tests_properties(package.reproducible PROPERTIES SKIP_RETURN_CODE 77 LABELS "install;package" TIMEOUT 900)
endif()
