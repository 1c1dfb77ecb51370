# Installs the build into a fresh prefix, then builds examples/embed, a CMake
# project of its own, against the package found there (both libraries), and
# once more with the compiler alone from what pkg-config says; each program
# must print examples/embed/expected.txt. The prefix is none the build was
# configured for, so the package and vorlin.pc must find their files from
# where they lie.
# Run as: cmake -DBUILD_DIR=... -DWORK_DIR=... -DSOURCE_DIR=... -DCXX=... -DLIBDIR=...
#               [-DPKG_CONFIG=...] -P embed_check.cmake
set(prefix "${WORK_DIR}/prefix")
set(example "${SOURCE_DIR}/examples/embed")
file(REMOVE_RECURSE "${WORK_DIR}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed: ${status}\n${out}")
  endif()
endfunction()

# PROGRAM prints what examples/embed/expected.txt holds, asked the bundled
# example; ARGN is the environment it runs in.
function(expect_embed_output program)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${ARGN} "${program}"
                          "${SOURCE_DIR}/examples/small.in"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(READ "${example}/expected.txt" expected)
  if(NOT status EQUAL 0 OR NOT out STREQUAL expected)
    message(FATAL_ERROR "${program}: status ${status}, printed\n${out}${err}expected\n${expected}")
  endif()
endfunction()

run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")

set(build "${WORK_DIR}/build")
run("${CMAKE_COMMAND}" -S "${example}" -B "${build}" -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
file(STRINGS "${build}/CMakeCache.txt" found REGEX "^vorlin_DIR:")
if(NOT found STREQUAL "vorlin_DIR:PATH=${prefix}/${LIBDIR}/cmake/vorlin")
  message(FATAL_ERROR "examples/embed found the package elsewhere: ${found}")
endif()
run("${CMAKE_COMMAND}" --build "${build}")
expect_embed_output("${build}/embed")
expect_embed_output("${build}/embed-static")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C readelf -d "${build}/embed-static"
                OUTPUT_VARIABLE dynamic)
if(dynamic MATCHES "libvorlin")
  message(FATAL_ERROR "embed-static needs libvorlin.so at run time")
endif()

if(PKG_CONFIG)
  set(env PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${env} "${PKG_CONFIG}" --cflags --libs vorlin
                  RESULT_VARIABLE status OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "pkg-config --cflags --libs vorlin failed: ${status}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run("${CXX}" -std=c++20 "${example}/main.cpp" -o "${WORK_DIR}/embed-pc" ${flags})
  expect_embed_output("${WORK_DIR}/embed-pc" LD_LIBRARY_PATH=${prefix}/${LIBDIR})
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
