# Runs console_check in a console: under Wine a program gets one when its standard streams are
# a terminal, so it runs inside `script`, which gives it a pseudo-terminal. The check reads the
# screen back itself and writes its report to a file, printed here.
# usage: cmake -DEMULATOR=wine -DCHECK=console_check.exe -DORTH=orth.exe -DDICT=ortham2.clx
#              -DREPORT=file -P console_test.cmake
file(REMOVE ${REPORT})
execute_process(COMMAND script -qec "${EMULATOR} ${CHECK} ${ORTH} ${DICT} ${REPORT}" /dev/null
                INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status TIMEOUT 300)
if(NOT EXISTS ${REPORT})
  message(FATAL_ERROR "console: console_check wrote no report (exit ${status})\nconsole: 0 passed, 1 failed")
endif()
file(READ ${REPORT} text)
message(NOTICE "${text}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "console: exit ${status}")
endif()
