# The folder a Windows host developer unzips holds what a host needs, and its tool runs from
# there with the dictionaries beside it, as on a machine that has nothing else of orth.
# usage: cmake -DDIST=FOLDER -DEMULATOR=wine -DSAMPLE=FILE -P dist_check.cmake
set(expected orth.dll orth.h orth.def liborth.dll.a orth.lib orth.exe dict/ortham2.clx dict/ortham.tlx)
set(missing)
foreach(file ${expected})
  if(NOT EXISTS ${DIST}/${file})
    list(APPEND missing ${file})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "${DIST} lacks: ${missing}")
endif()

# The .def names every export once; the import libraries are made from it.
file(STRINGS ${DIST}/orth.def exports REGEX "^[ \t]+ORTH_")
list(LENGTH exports count)
if(count EQUAL 0)
  message(FATAL_ERROR "${DIST}/orth.def lists no ORTH_ function")
endif()

# No ORTH_DICT_PATH, no --dict: the tool finds dict/ beside itself.
set(ENV{ORTH_DICT_PATH} "")
execute_process(COMMAND ${EMULATOR} ${DIST}/orth.exe check --list --no-personal ${SAMPLE}
                WORKING_DIRECTORY ${DIST} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r" "" out "${out}")
if(NOT status EQUAL 1 OR NOT out STREQUAL "recieve\n")
  message(FATAL_ERROR "orth.exe in ${DIST}: exit ${status}, output '${out}', errors '${err}'")
endif()
# Standard input is read as it is on disk there too: a Ctrl-Z byte does not end it, and CR LF
# is the tool's to handle.
string(ASCII 26 ctrl_z)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/dist_stdin.txt "teh\r\ncat${ctrl_z} teh\r\n")
execute_process(COMMAND ${EMULATOR} ${DIST}/orth.exe check --json --suggestions 0 --no-personal
                INPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/dist_stdin.txt
                WORKING_DIRECTORY ${DIST} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT out MATCHES "\"line\": 2, \"column\": 6, \"offset\": 10, \"word\": \"teh\"")
  message(FATAL_ERROR "orth.exe check from stdin: exit ${status}, output '${out}', errors '${err}'")
endif()
message(NOTICE "dist: ${count} exports in orth.def, every file present, the tool runs from the folder")
message(NOTICE "dist: 4 passed, 0 failed")
