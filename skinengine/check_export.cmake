# cmake -DOBJDUMP=... -DBINARY=<engine library> -DENTRY=<entry name> -P check_export.cmake
# The engine must export exactly one name, its entry's, undecorated.
execute_process(COMMAND ${OBJDUMP} -p ${BINARY} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${BINARY}")
endif()
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[ 0-9]+\\][^\n]*\n)*)" table "${dump}")
string(REGEX MATCHALL "\\][ \t]+[^ \t\n]+" names "${CMAKE_MATCH_1}")
list(TRANSFORM names REPLACE "^\\][ \t]+" "")
if(NOT ENTRY OR NOT names STREQUAL ENTRY)
  message(FATAL_ERROR "${BINARY} exports [${names}], expected exactly [${ENTRY}]")
endif()
message(STATUS "${BINARY} exports ${ENTRY}")
