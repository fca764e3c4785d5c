# Installs the build into a fresh prefix and plays a day level from there, so
# an installed game finds its assets with no checkout around. CTest runs it as
# install_runs; by hand: cmake -DBUILD_DIR=build/asan -P cmake/InstallCheck.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT BUILD_DIR)
  message(FATAL_ERROR "give the build folder: -DBUILD_DIR=...")
endif()
set(prefix "${BUILD_DIR}/install-check")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
  OUTPUT_QUIET RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${installed})")
endif()
# Nothing may point the game back at the checkout.
unset(ENV{BOWHOLD_ASSET_DIR})
file(MAKE_DIRECTORY "${prefix}/data")
execute_process(COMMAND "${prefix}/bin/bowhold" autoplay --level 0 --seed 1 --json --data-dir "${prefix}/data"
  WORKING_DIRECTORY "${prefix}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE played)
if(NOT played EQUAL 0 OR NOT out MATCHES "\"outcome\":\"won\"")
  message(FATAL_ERROR "the installed game did not play (exit ${played}):\n${out}\n${err}")
endif()
file(REMOVE_RECURSE "${prefix}")
message(STATUS "installed game played: ${out}")
