# Writes the facts of this build that --version tells, as a C++ source:
# the version, the commit a build of a git checkout was made from, and the
# line editor built in. Run in script mode at every build, so that a new
# commit shows without configuring again; the file is only rewritten, and so
# only recompiled, when a fact has changed.
#
#   cmake -DSOURCE_DIR=... -DVERSION=1.1.0 -DLINE_EDITOR=libedit|none
#         [-DGIT=/usr/bin/git] -DOUTPUT=.../buildinfo_facts.cpp -P buildinfo.cmake
#
# A release is the commit tagged v<VERSION>: it shows no commit. So does a
# build from a source tarball, or from a tree git does not know; a tree
# unpacked inside some other checkout is not taken for a commit of its own.

set(commit "")
if(GIT)
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
    OUTPUT_VARIABLE top RESULT_VARIABLE failed
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT failed)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
    if(top STREQUAL source)
      execute_process(
        COMMAND "${GIT}" -C "${SOURCE_DIR}" describe --tags --match "v[0-9]*" --always --dirty
        OUTPUT_VARIABLE described RESULT_VARIABLE failed
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(NOT failed AND NOT described STREQUAL "v${VERSION}")
        # Only the characters of tag names and hashes reach the C++ text.
        string(REGEX REPLACE "[^A-Za-z0-9._+-]" "?" commit "${described}")
      endif()
    endif()
  endif()
endif()

file(CONFIGURE OUTPUT "${OUTPUT}" @ONLY CONTENT [=[
// Written by cmake/buildinfo.cmake at build time; changes here are lost.
#include "driver/buildinfo.h"

namespace teklind::build {

const std::string_view VERSION = "@VERSION@";
const std::string_view COMMIT = "@commit@";
const std::string_view LINE_EDITOR = "@LINE_EDITOR@";

}  // namespace teklind::build
]=])
