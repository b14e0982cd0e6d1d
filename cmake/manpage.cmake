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
# One source for both systems: the parts of the other system, between the
# comment lines '.\" unix-only' or '.\" windows-only' and their '.\" end ...',
# are left out. The HTML page is the Windows zip's manual.
if(OUTPUT MATCHES "\\.html$")
  set(other unix-only)
else()
  set(other windows-only)
endif()
set(block_start ".\\\" ${other}\n")
set(block_end ".\\\" end ${other}\n")
string(LENGTH "${block_end}" block_end_length)
string(FIND "${page}" "${block_start}" from)
while(NOT from EQUAL -1)
  string(SUBSTRING "${page}" ${from} -1 rest)
  string(FIND "${rest}" "${block_end}" to)
  if(to EQUAL -1)
    message(FATAL_ERROR "${INPUT}: '${other}' block without its end")
  endif()
  math(EXPR after "${from} + ${to} + ${block_end_length}")
  string(SUBSTRING "${page}" 0 ${from} before)
  string(SUBSTRING "${page}" ${after} -1 tail)
  set(page "${before}${tail}")
  string(FIND "${page}" "${block_start}" from)
endwhile()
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
