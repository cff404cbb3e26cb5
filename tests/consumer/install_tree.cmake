# cmake -DBUILD_DIR=... -DPREFIX=... -DNAME=zelvanlib|zelvanlib64 -P install_tree.cmake
# Installs the build into a fresh PREFIX and checks the layout a host author relies on.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} COMMAND_ERROR_IS_FATAL ANY)

set(missing)
foreach(file bin/${NAME}.dll debug/${NAME}.dll.debug include/zelvanlib.h include/zelvanlib.hpp lib/lib${NAME}.dll.a lib/${NAME}.lib
    lib/${NAME}.def lib/cmake/zelvanlib/zelvanlibConfig.cmake lib/cmake/zelvanlib/zelvanlibConfigVersion.cmake
    bindings/pascal/zelvanlib.pas bindings/pascal/fpc_cross.sh samples/c/search.c samples/c/CMakeLists.txt samples/cpp/search.cpp samples/cpp/type_ahead.cpp samples/cpp/CMakeLists.txt README.md CHANGELOG.md LICENSE)
  if(NOT EXISTS ${PREFIX}/${file})
    list(APPEND missing ${file})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()

# Only the DLL among the programs: a zelvan.exe beside it would be started in
# place of the installed application.
file(GLOB_RECURSE programs RELATIVE ${PREFIX} ${PREFIX}/*.exe ${PREFIX}/*.dll)
if(NOT programs STREQUAL "bin/${NAME}.dll")
  message(FATAL_ERROR "programs in the tree: ${programs}")
endif()
