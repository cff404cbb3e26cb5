# cmake -DX86_TREE=... -DX64_TREE=... -DPREFIX=... -DBUILD_DIR=... -DSOURCE_DIR=... -DREADOBJ=... -P sdk_tree.cmake
# Both trees installed into one prefix, as `make dist` does: the check of the
# merged tree, then the consumer project configured against it for each
# architecture, whose hosts must import the DLL of their own.
foreach(tree ${X86_TREE} ${X64_TREE})
  if(NOT EXISTS ${tree}/cmake_install.cmake)
    message("skipped: ${tree} is not built (build both trees: make build-win32 build-win64)")
    return()
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
foreach(tree ${X86_TREE} ${X64_TREE})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${tree} --prefix ${PREFIX} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DPREFIX=${PREFIX} -DREADOBJ=${READOBJ}
  -P ${SOURCE_DIR}/cmake/check_sdk_tree.cmake COMMAND_ERROR_IS_FATAL ANY)

foreach(arch "i686;zelvanlib.dll" "x86_64;zelvanlib64.dll")
  list(GET arch 0 toolchain)
  list(GET arch 1 dll)
  set(build ${BUILD_DIR}/${toolchain})
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR}/tests/consumer -DBUILD_DIR=${build}
    -DPREFIX=${PREFIX} -DTOOLCHAIN=${SOURCE_DIR}/cmake/mingw_${toolchain}.cmake
    -P ${SOURCE_DIR}/tests/consumer/build_consumer.cmake COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${READOBJ} --coff-imports ${build}/c_host.exe OUTPUT_VARIABLE imports
    COMMAND_ERROR_IS_FATAL ANY)
  if(NOT imports MATCHES "Name: ${dll}\n" OR NOT EXISTS ${build}/${dll})
    message(FATAL_ERROR "the ${toolchain} host should import and sit beside ${dll}:\n${imports}")
  endif()
  message(STATUS "${toolchain} host: ${dll}")
endforeach()
