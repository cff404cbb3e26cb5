# What a host author copies, checked against the installed tree of
# consumer_tests.cmake:
#   sample_cpp_build    samples/cpp configured through find_package and built, both programs
#   sample_cpp_search   each program finds the fixture tree's "alpha" names through the stand-in
#   readme_examples     every C and C++ example of README.md compiled and linked as written
set(sample_cpp_build ${CMAKE_BINARY_DIR}/sample-cpp)
add_test(NAME sample_cpp_build
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/samples/cpp -DBUILD_DIR=${sample_cpp_build}
    -DPREFIX=${consumer_prefix} -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE} -P ${consumer_dir}/build_consumer.cmake)
set_tests_properties(sample_cpp_build PROPERTIES FIXTURES_REQUIRED consumer_prefix FIXTURES_SETUP sample_cpp
  RESOURCE_LOCK consumer_prefix TIMEOUT 600)

string(REPLACE "/" "\\" sample_tree "Z:${consumer_dir}/tree")
add_test(NAME sample_cpp_search
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_sample.sh ${sample_cpp_build} $<TARGET_FILE:zelvan_app> ${sample_tree}
    ${wine_run})
set_tests_properties(sample_cpp_search PROPERTIES FIXTURES_REQUIRED sample_cpp RESOURCE_LOCK desktop TIMEOUT 120)
zelvan_wine_tests(sample_cpp_search)

add_test(NAME readme_examples
  COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md -DOUT=${CMAKE_BINARY_DIR}/readme-examples
    -DPREFIX=${consumer_prefix} -DNAME=${ZELVAN_DLL_NAME} -DC_COMPILER=${CMAKE_C_COMPILER}
    -DCXX_COMPILER=${CMAKE_CXX_COMPILER} -P ${CMAKE_CURRENT_LIST_DIR}/readme_examples.cmake)
set_tests_properties(readme_examples PROPERTIES FIXTURES_REQUIRED consumer_prefix RESOURCE_LOCK consumer_prefix)
