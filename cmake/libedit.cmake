# libedit, for line editing at a terminal: through pkg-config where it is
# there, else by its header and library. Sets TEKLIND_LIBEDIT_FOUND and, when
# found, the target teklind::libedit.
set(TEKLIND_LIBEDIT_FOUND OFF)
if(TEKLIND_LINE_EDITING)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(TEKLIND_LIBEDIT_PC QUIET IMPORTED_TARGET libedit)
  endif()
  if(TEKLIND_LIBEDIT_PC_FOUND)
    add_library(teklind::libedit ALIAS PkgConfig::TEKLIND_LIBEDIT_PC)
    set(TEKLIND_LIBEDIT_FOUND ON)
  else()
    find_path(TEKLIND_LIBEDIT_INCLUDE_DIR editline/readline.h)
    find_library(TEKLIND_LIBEDIT_LIBRARY edit)
    if(TEKLIND_LIBEDIT_INCLUDE_DIR AND TEKLIND_LIBEDIT_LIBRARY)
      add_library(teklind::libedit UNKNOWN IMPORTED)
      set_target_properties(teklind::libedit PROPERTIES
        IMPORTED_LOCATION "${TEKLIND_LIBEDIT_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${TEKLIND_LIBEDIT_INCLUDE_DIR}")
      set(TEKLIND_LIBEDIT_FOUND ON)
    endif()
  endif()
endif()
if(TEKLIND_LIBEDIT_FOUND)
  message(STATUS "Line editing at a terminal: libedit")
elseif(NOT TEKLIND_LINE_EDITING)
  message(STATUS "Line editing at a terminal: none (turned off)")
elseif(WIN32 OR CMAKE_CROSSCOMPILING)
  # No libedit is built for these targets: the plain prompts are expected.
  message(STATUS "Line editing at a terminal: none (no libedit for this target)")
else()
  message(WARNING "Line editing at a terminal: none, since libedit was not found. "
    "The prompts will read plain lines, without Tab completion or Up and Down. "
    "Install the package libedit-dev (apt-get install libedit-dev) and configure "
    "again, or configure with -DTEKLIND_LINE_EDITING=OFF to build without it.")
endif()
