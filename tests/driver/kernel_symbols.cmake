# Fails when a scan kernel's object file defines a weak or unique symbol
# other than type information.
# Each kernel file is compiled for its own instruction set; an inline
# function it emits as a weak symbol (a standard library template, say, in a
# build without optimisation) could be the copy the linker keeps for every
# other file, which would then stop with an illegal instruction on a
# processor without that set.
#
#   cmake -DNM=<nm> -DOBJECTS=<object files, joined by |> -P kernel_symbols.cmake
string(REPLACE "|" ";" objects "${OBJECTS}")
set(kernels 0)
set(found "")
foreach(object IN LISTS objects)
  if(NOT object MATCHES "kernel_(portable|sse2|avx2)\\.cpp\\.o(bj)?$")
    continue()
  endif()
  math(EXPR kernels "${kernels} + 1")
  execute_process(COMMAND "${NM}" -C --defined-only "${object}" OUTPUT_VARIABLE symbols
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${object}")
  endif()
  string(REPLACE "\n" ";" lines "${symbols}")
  foreach(line IN LISTS lines)
    # The type information a sanitized build emits for the group rules'
    # class is data, the same bytes whatever the instruction set.
    if(line MATCHES "^[0-9a-fA-F]* [WVu] " AND NOT line MATCHES " V typeinfo (name )?for ")
      string(APPEND found "\n  ${object}: ${line}")
    endif()
  endforeach()
endforeach()
if(kernels EQUAL 0)
  message(FATAL_ERROR "no scan kernel object among: ${OBJECTS}")
endif()
if(found)
  message(FATAL_ERROR "weak or unique symbols in the scan kernels:${found}")
endif()
message(STATUS "${kernels} scan kernel objects, no weak or unique symbols")
