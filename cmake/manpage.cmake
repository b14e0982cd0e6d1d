# Makes the manual page as it is installed, from man/teklind.1: its title
# line names the project's version, so that the page never falls behind the
# program. Run in script mode at build time:
#
#   cmake -DINPUT=man/teklind.1 -DVERSION=1.1.0 -DOUTPUT=teklind.1 -P manpage.cmake
#   cmake ... -DOUTPUT=teklind.html -DGROFF=/usr/bin/groff -P manpage.cmake
#
# An OUTPUT ending in .html is the page rendered by groff, for systems
# without man. groff's warnings are shown (the page test holds the page to
# none); only a failure to render stops the build.

file(READ "${INPUT}" page)
string(REGEX REPLACE "(\n\\.TH [^\n]*)\"teklind [^\"]*\"" "\\1\"teklind ${VERSION}\"" page "${page}")
if(NOT OUTPUT MATCHES "\\.html$")
  # Written as it stands: the page's shell examples hold ${...} of their own,
  # which CONFIGURE would take for CMake variables.
  file(WRITE "${OUTPUT}" "${page}")
  return()
endif()

get_filename_component(directory "${OUTPUT}" DIRECTORY)
set(source "${directory}/teklind.1.for-html")
file(WRITE "${source}" "${page}")
execute_process(COMMAND "${GROFF}" -man -Thtml -ww "${source}"
  OUTPUT_FILE "${OUTPUT}.part" ERROR_VARIABLE warnings RESULT_VARIABLE failed)
file(REMOVE "${source}")
if(failed)
  file(REMOVE "${OUTPUT}.part")
  message(FATAL_ERROR "groff could not render the manual page as HTML:\n${warnings}")
endif()
if(NOT warnings STREQUAL "")
  message(WARNING "groff's warnings on the manual page as HTML:\n${warnings}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
