# cmake -DNAME= -DVERSION= -DWORK= -DZIP= -DPROGRAMS= -DSOURCE= -DPROJECT= -P MakePackage.cmake
# Stages the package's folder and zips it. Texts get Windows line ends, and the README a
# byte order mark so that every Notepad reads its Chinese as UTF-8.
set(stage ${WORK}/stage/${NAME})
file(REMOVE_RECURSE ${WORK}/stage)
file(MAKE_DIRECTORY ${stage})
file(COPY ${PROGRAMS} DESTINATION ${stage})

function(windows_text from to prefix)
  file(READ ${from} text)
  string(REPLACE "@LEXORIN_VERSION@" "${VERSION}" text "${text}")
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${to} "${prefix}${text}")
endfunction()

string(ASCII 239 187 191 bom)
windows_text(${SOURCE}/README.txt ${stage}/README.txt "${bom}")
file(GLOB configs ${SOURCE}/config/*.toml)
foreach(config IN LISTS configs)
  get_filename_component(name ${config} NAME)
  windows_text(${config} ${stage}/${name} "")
endforeach()
foreach(licence LICENSE LICENSE.txt LICENCE COPYING)
  if(EXISTS ${PROJECT}/${licence})
    windows_text(${PROJECT}/${licence} ${stage}/LICENSE.txt "")
  endif()
endforeach()

file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${NAME}
                WORKING_DIRECTORY ${WORK}/stage RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "making ${ZIP} failed")
endif()
