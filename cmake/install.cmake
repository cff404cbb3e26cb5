# The tree a host author gets from `cmake --install` (and `make dist`):
#   bin/zelvanlib.dll, include/zelvanlib.h, lib/ (both import libraries and the
#   .def they are made from), lib/cmake/zelvanlib/, bindings/pascal/, README, LICENSE.
# The stand-in application is a tool of ours and stays out: a zelvan.exe beside
# the DLL would shadow the real application.
include(CMakePackageConfigHelpers)

set(ZELVAN_INSTALL_BINDIR bin)
set(ZELVAN_INSTALL_LIBDIR lib)
set(ZELVAN_INSTALL_INCLUDEDIR include)
set(zelvan_cmake_dir lib/cmake/zelvanlib)

# Import libraries from the hosts' .def rather than the linker's by-product:
# a host compiled against zelvanlib.h refers to _FindA@56, and -k makes that
# resolve to the undecorated export.
find_program(ZELVAN_DLLTOOL NAMES i686-w64-mingw32-dlltool REQUIRED)
find_program(ZELVAN_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
set(zelvan_import_def ${PROJECT_SOURCE_DIR}/library/zelvanlib.def)
set(zelvan_import_dir ${PROJECT_BINARY_DIR}/import)
add_custom_command(
  OUTPUT ${zelvan_import_dir}/libzelvanlib.dll.a ${zelvan_import_dir}/zelvanlib.lib
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zelvan_import_dir}
  COMMAND ${ZELVAN_DLLTOOL} -k -d ${zelvan_import_def} -l ${zelvan_import_dir}/libzelvanlib.dll.a
  COMMAND ${ZELVAN_LLVM_DLLTOOL} -m i386 -k -d ${zelvan_import_def} -l ${zelvan_import_dir}/zelvanlib.lib
  DEPENDS ${zelvan_import_def}
  COMMENT "Import libraries for hosts")
add_custom_target(zelvanlib_import_libs ALL
  DEPENDS ${zelvan_import_dir}/libzelvanlib.dll.a ${zelvan_import_dir}/zelvanlib.lib)

# In-tree hosts (zelvan-find, tests) link the same import library as hosts do.
add_library(zelvanlib_import INTERFACE)
add_dependencies(zelvanlib_import zelvanlib zelvanlib_import_libs)
target_link_libraries(zelvanlib_import INTERFACE ${zelvan_import_dir}/libzelvanlib.dll.a)

install(TARGETS zelvanlib RUNTIME DESTINATION ${ZELVAN_INSTALL_BINDIR})
install(FILES ${zelvan_import_dir}/libzelvanlib.dll.a ${zelvan_import_dir}/zelvanlib.lib
  DESTINATION ${ZELVAN_INSTALL_LIBDIR})
install(FILES ${zelvan_import_def} DESTINATION ${ZELVAN_INSTALL_LIBDIR} RENAME zelvanlib.def)
install(FILES ${PROJECT_SOURCE_DIR}/include/zelvanlib.h DESTINATION ${ZELVAN_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/bindings/pascal/zelvanlib.pas DESTINATION bindings/pascal)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zelvanlibConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zelvanlibConfig.cmake
  INSTALL_DESTINATION ${zelvan_cmake_dir}
  PATH_VARS ZELVAN_INSTALL_BINDIR ZELVAN_INSTALL_LIBDIR ZELVAN_INSTALL_INCLUDEDIR)
# 0.x: a new minor version may change the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zelvanlibConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zelvanlibConfig.cmake ${PROJECT_BINARY_DIR}/zelvanlibConfigVersion.cmake
  DESTINATION ${zelvan_cmake_dir})
