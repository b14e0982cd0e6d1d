# Installation and the Debian package.
#
# `cmake --install` lays out what a user of teklind needs and nothing more:
#   bin/teklind                          the program
#   share/man/man1/teklind.1.gz          its manual page (man teklind)
#   share/doc/teklind/README.md          the worked example and file formats
#   share/doc/teklind/CHANGELOG.md       what each version brought
#   share/doc/teklind/copyright          the licence, in Debian's form
#   share/doc/teklind/changelog.gz       the package's changelog
#   share/doc/teklind/examples/          settings.fig, files.fig, a site sample
#                                        file, a dates file and piped answers
#   share/bash-completion/completions/teklind    Tab completion of the options
#   share/zsh/vendor-completions/_teklind        in bash, zsh and fish, made
#   share/fish/vendor_completions.d/teklind.fish from the option table
# The Windows zip holds teklind.exe, LICENSE, README.md, CHANGELOG.md, the
# manual rendered as teklind.html and the examples folder.
# The test support library and the test and benchmark programs are not installed.
# Everything goes into the component "teklind", and the package is made from that
# component alone, so install rules added elsewhere cannot slip into the .deb.

include(GNUInstallDirs)

set(TEKLIND_EXAMPLE_FILES
  ${PROJECT_SOURCE_DIR}/examples/settings.fig
  ${PROJECT_SOURCE_DIR}/examples/files.fig
  ${PROJECT_SOURCE_DIR}/examples/flows.txt
  ${PROJECT_SOURCE_DIR}/examples/dates.txt
  ${PROJECT_SOURCE_DIR}/examples/answers.txt)

set(TEKLIND_DEB_MAINTAINER "teklind maintainers <maintainers@teklind.invalid>"
  CACHE STRING "Maintainer field of the Debian package")

# The documents made at build time, from sources kept in one place each: the
# manual page with the project's version, and the files Debian asks for.
set(doc ${PROJECT_BINARY_DIR}/doc)
set(manpage_command ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/man/teklind.1
  -DVERSION=${PROJECT_VERSION})
set(manpage_depends ${PROJECT_SOURCE_DIR}/man/teklind.1 ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake)

if(WIN32)
  # Windows has no man: the page goes into the zip as HTML, rendered here.
  find_program(TEKLIND_GROFF groff)
  if(TEKLIND_GROFF)
    add_custom_command(OUTPUT ${doc}/teklind.html
      COMMAND ${manpage_command} -DGROFF=${TEKLIND_GROFF} -DOUTPUT=${doc}/teklind.html
              -P ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
      DEPENDS ${manpage_depends}
      COMMENT "Rendering the manual page as HTML" VERBATIM)
    add_custom_target(teklind_docs ALL DEPENDS ${doc}/teklind.html)
    install(FILES ${doc}/teklind.html DESTINATION . COMPONENT teklind)
  else()
    message(WARNING "groff not found: the Windows zip will hold no manual. "
      "Install the package groff and configure again.")
  endif()
  # The zip unpacks anywhere: teklind.exe and its papers side by side.
  install(TARGETS teklind RUNTIME DESTINATION . COMPONENT teklind)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
    ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION . COMPONENT teklind)
  install(FILES ${TEKLIND_EXAMPLE_FILES} DESTINATION examples COMPONENT teklind)
else()
  # Debian's rules for the documents of a package: compressed without a
  # name or time inside (gzip -n), so that two builds give the same bytes.
  find_program(TEKLIND_GZIP gzip REQUIRED)
  add_custom_command(OUTPUT ${doc}/teklind.1.gz
    COMMAND ${manpage_command} -DOUTPUT=${doc}/teklind.1 -P ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
    COMMAND ${TEKLIND_GZIP} -9nf ${doc}/teklind.1
    DEPENDS ${manpage_depends}
    COMMENT "Compressing the manual page" VERBATIM)
  add_custom_command(OUTPUT ${doc}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/cmake/debian/changelog ${doc}/changelog
    COMMAND ${TEKLIND_GZIP} -9nf ${doc}/changelog
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog
    COMMENT "Compressing the package's changelog" VERBATIM)
  add_custom_target(teklind_docs ALL DEPENDS ${doc}/teklind.1.gz ${doc}/changelog.gz)
  # The copyright file holds the licence's own text, taken from LICENSE: in
  # Debian's form its lines are indented and an empty line is a lone dot.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
  set(TEKLIND_LICENSE_TEXT "")
  set(in_permission OFF)
  foreach(line IN LISTS license_lines)
    if(line MATCHES "^Permission is hereby granted")
      set(in_permission ON)
    endif()
    if(in_permission)
      if(line STREQUAL "")
        set(line ".")
      endif()
      string(APPEND TEKLIND_LICENSE_TEXT " ${line}\n")
    endif()
  endforeach()
  string(REGEX REPLACE "\n$" "" TEKLIND_LICENSE_TEXT "${TEKLIND_LICENSE_TEXT}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${doc}/copyright @ONLY)

  install(TARGETS teklind
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    COMPONENT teklind)
  install(FILES ${doc}/teklind.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT teklind)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
    ${doc}/copyright ${doc}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT teklind)
  install(FILES ${TEKLIND_EXAMPLE_FILES}
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
    COMPONENT teklind)
  # Each shell's completions where it looks for those of packages.
  if(TEKLIND_COMPLETIONS)
    install(FILES ${TEKLIND_COMPLETIONS_DIR}/teklind.bash
      DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
      RENAME teklind COMPONENT teklind)
    install(FILES ${TEKLIND_COMPLETIONS_DIR}/_teklind
      DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT teklind)
    install(FILES ${TEKLIND_COMPLETIONS_DIR}/teklind.fish
      DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT teklind)
  endif()
endif()

# --- Packages: cpack -G DEB, or cpack -G ZIP for Windows (run in the build
# directory) ------------------------------------------------------------------

set(CPACK_PACKAGE_NAME teklind)
set(CPACK_PACKAGE_VENDOR "teklind maintainers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "flow volumes at gauging sites between two date/times")
set(CPACK_PACKAGE_DESCRIPTION
  "teklind is a console program for hydrologists. From a site sample file\n\
of flow-rate samples (one sample per line, many sites) it calculates the\n\
volume of flow that passed each site between two date/times listed in a\n\
dates file, taking the flow to vary linearly between samples, and writes\n\
one line per request to a volume file. A run is given its files and the\n\
flow time unit as options, as in\n\
 teklind -u h -d dates.txt -o volumes.txt flows.txt\n\
or, started without arguments, asks for them at console prompts. Bash, zsh\n\
and fish complete its options.")
set(CPACK_PACKAGE_CONTACT "${TEKLIND_DEB_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
# Debian's strip leaves out the sections a program does not need to run
# (the compiler's notes): the same is done to the staged program before
# it is packed.
set(CPACK_TEKLIND_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/strip.cmake)
# Only the program's own component, from this build tree.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};teklind;/")

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TEKLIND_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The run-time libraries (libc, libstdc++, libgcc) are read off the binary by
# dpkg-shlibdeps when it is there (package dpkg-dev); otherwise they are stated.
find_program(TEKLIND_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TEKLIND_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "teklind-${PROJECT_VERSION}-windows-x86_64")
endif()

include(CPack)

# --- Tests of the installed layout ------------------------------------------

if(TEKLIND_TESTS AND WIN32)
  # Builds the zip, unpacks it and runs the unpacked program on the examples
  # with nothing beside it.
  add_test(NAME windows_zip
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/zip_test.sh
            ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR} ${CMAKE_OBJDUMP}
            ${CMAKE_CROSSCOMPILING_EMULATOR})
elseif(TEKLIND_TESTS AND NOT CMAKE_CROSSCOMPILING)
  # Installs into a fresh temporary prefix and runs the installed program on the
  # installed examples.
  add_test(NAME install_layout
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/install_test.sh
            ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR})
  # The manual page must format without a single warning; skipped without groff.
  add_test(NAME manual_page_renders
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/manpage_test.sh
            ${PROJECT_SOURCE_DIR}/man/teklind.1)
  set_tests_properties(manual_page_renders PROPERTIES SKIP_RETURN_CODE 77)
  # Each shell loads its completions and offers the options from them;
  # a shell that is not installed is skipped, by name.
  foreach(shell bash zsh fish)
    add_test(NAME completions_${shell}
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/completions_test.sh ${shell}
              ${TEKLIND_COMPLETIONS_DIR})
    set_tests_properties(completions_${shell} PROPERTIES SKIP_RETURN_CODE 77)
  endforeach()
  # Builds the .deb into a temporary directory, unpacks it there and runs the
  # packaged program; skipped where dpkg-deb is missing. Only a build whose
  # package could ship is held to the hardening a package must have: not a
  # debug build, nor one under the sanitizers.
  if(TEKLIND_SHIPPABLE)
    add_test(NAME debian_package
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/deb_test.sh
              ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR})
    set_tests_properties(debian_package PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endif()

if(TEKLIND_TESTS)
  # The commit --version names, from checkouts made for the test; skipped
  # without git.
  add_test(NAME build_commit_named
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/buildinfo_test.sh
            ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR}/cmake/buildinfo.cmake)
  set_tests_properties(build_commit_named PROPERTIES SKIP_RETURN_CODE 77)
endif()
