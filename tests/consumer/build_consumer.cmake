# cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DPREFIX=... -DTOOLCHAIN=... [-DEXPECT_NOT_FOUND=TEXT] -P build_consumer.cmake
# Configures the consumer project from scratch against the installed tree and builds it. With
# EXPECT_NOT_FOUND the configure must fail instead, saying TEXT (a tree without the toolchain's
# architecture).
file(REMOVE_RECURSE ${BUILD_DIR})
set(configure ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
  -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_BUILD_TYPE=Release)
if(DEFINED EXPECT_NOT_FOUND)
  execute_process(COMMAND ${configure} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake wraps the message it prints.
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${err}")
  string(FIND "${flat}" "${EXPECT_NOT_FOUND}" at)
  if(rc EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "expected the configure to fail with \"${EXPECT_NOT_FOUND}\"; exit ${rc}:\n${out}\n${err}")
  endif()
  message(STATUS "not found, as expected:\n${err}")
  return()
endif()
execute_process(COMMAND ${configure} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} COMMAND_ERROR_IS_FATAL ANY)
