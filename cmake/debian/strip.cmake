# Run by CPack after the program is staged and before it is packed: strips
# the program as Debian's packaging does, without the compiler's comment and
# note sections, which lintian counts as unneeded. CPACK_TEKLIND_STRIP is the
# build's strip program.
if(NOT CPACK_TEKLIND_STRIP OR NOT CPACK_GENERATOR MATCHES "DEB")
  return()
endif()
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/teklind")
if(NOT programs)
  file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/bin/teklind")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_TEKLIND_STRIP}" --remove-section=.comment
    --remove-section=.note --strip-unneeded "${program}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not strip ${program}")
  endif()
endforeach()
