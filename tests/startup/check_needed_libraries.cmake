# Fails when PROGRAM asks the loader for a shared library beyond the C
# library's own: each one costs every short run its mapping and symbol
# binding. The port list's library is opened only when ports are listed.
#
#   cmake -DREADELF=... -DPROGRAM=... -P check_needed_libraries.cmake
execute_process(COMMAND ${READELF} --dynamic ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^[]*\\[[^]]+\\]" entries "${dynamic}")
set(extra)
foreach(entry IN LISTS entries)
  string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" library "${entry}")
  if(NOT library MATCHES "^(libc|libm|ld-linux[-a-z0-9_]*)\\.so")
    list(APPEND extra ${library})
  endif()
endforeach()
if(extra)
  list(JOIN extra ", " extra)
  message(FATAL_ERROR "${PROGRAM} loads more than the C library at start-up: ${extra}")
endif()
list(LENGTH entries count)
message(STATUS "${PROGRAM}: ${count} libraries, all of the C library")
