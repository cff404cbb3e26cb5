# cmake -DSOURCE_DIR -DBUILD_DIR -DPREFIX -DCLANG -DLLD_LINK -DDLLTOOL -DREADOBJ -DWINE_RUN -DNAME -DTARGET -DMACHINE
#   -P msvc_host.cmake
# Compiles the shipped sample SOURCE_DIR/probe.c for the MSVC ABI (TARGET: i686- or x86_64-pc-windows-msvc), links it
# with lld-link against the installed NAME.lib and checks that every call resolves to the DLL's undecorated export.
# Then runs it under Wine beside the DLL alone, under the desktop lock, in the project's prefix: nothing runs and
# nothing is there to start.
file(REMOVE_RECURSE ${BUILD_DIR})
file(MAKE_DIRECTORY ${BUILD_DIR})
execute_process(COMMAND ${CLANG} --target=${TARGET} -O1 -I${PREFIX}/include -c ${SOURCE_DIR}/probe.c
  -o ${BUILD_DIR}/probe.obj COMMAND_ERROR_IS_FATAL ANY)
# x64 names carry no stdcall size suffix.
set(kernel32_def ${SOURCE_DIR}/kernel32.def)
if(NOT MACHINE STREQUAL "i386")
  file(READ ${kernel32_def} text)
  string(REGEX REPLACE "@[0-9]+" "" text "${text}")
  set(kernel32_def ${BUILD_DIR}/kernel32.def)
  file(WRITE ${kernel32_def} "${text}")
endif()
execute_process(COMMAND ${DLLTOOL} -m ${MACHINE} -k -d ${kernel32_def} -l ${BUILD_DIR}/kernel32.lib
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${LLD_LINK} /nologo /nodefaultlib /entry:HostStart /subsystem:console
  /out:${BUILD_DIR}/probe.exe ${BUILD_DIR}/probe.obj ${PREFIX}/lib/${NAME}.lib ${BUILD_DIR}/kernel32.lib
  COMMAND_ERROR_IS_FATAL ANY)

execute_process(COMMAND ${READOBJ} --coff-imports ${BUILD_DIR}/probe.exe OUTPUT_VARIABLE imports
  COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "Name: ${NAME}.dll[^N]*" zelvan_imports "${imports}")
if(NOT zelvan_imports MATCHES "Symbol: CheckRequirement \\(7\\)" OR NOT zelvan_imports MATCHES "Symbol: IsZelvanRunning \\(6\\)"
   OR NOT zelvan_imports MATCHES "Symbol: FindExW \\(8\\)" OR zelvan_imports MATCHES "@")
  message(FATAL_ERROR "probe.exe should import the undecorated names by name from ${NAME}.dll:\n${imports}")
endif()

file(COPY ${PREFIX}/bin/${NAME}.dll DESTINATION ${BUILD_DIR})
execute_process(COMMAND ${WINE_RUN} ${BUILD_DIR}/probe.exe OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT out STREQUAL "CheckRequirement:  9\nFindExW(NULL): 5\n" OR NOT rc EQUAL 0)
  message(FATAL_ERROR "probe.exe: exit ${rc}, output: ${out}")
endif()
