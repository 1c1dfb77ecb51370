# Installs the build into a fresh prefix, then builds examples/embed, a CMake
# project of its own, against the package found there (both libraries), and
# again with the compiler alone from what pkg-config says: vorlin.pc,
# vorlin-static.pc, and vorlin.pc --static for a program linked -static whole.
# Each program must print examples/embed/expected.txt, and only those that
# link the shared library may need libvorlin.so. The prefix is none the build
# was configured for, so the package and the .pc files must find their files
# from where they lie.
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

# Whether PROGRAM needs libvorlin.so at run time (a NEEDED entry) is SHARED.
function(expect_shared_vorlin program shared)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C readelf -d "${program}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE dynamic)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf -d ${program} failed: ${status}")
  endif()
  if(dynamic MATCHES "\\(NEEDED\\)[^\n]*libvorlin[.]so")
    set(needs YES)
  else()
    set(needs NO)
  endif()
  if(NOT needs STREQUAL shared)
    message(FATAL_ERROR "${program} needs libvorlin.so: ${needs}, expected ${shared}\n${dynamic}")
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
expect_shared_vorlin("${build}/embed" YES)
expect_shared_vorlin("${build}/embed-static" NO)

if(PKG_CONFIG)
  # NAME: examples/embed built with the flags of `pkg-config ARGN`, and
  # PROGRAM_FLAGS; SHARED: whether it links libvorlin.so.
  function(pkg_config_embed name shared program_flags)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig
                            "${PKG_CONFIG}" --cflags --libs ${ARGN}
                    RESULT_VARIABLE status OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "pkg-config --cflags --libs ${ARGN} failed: ${status}")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(program "${WORK_DIR}/${name}")
    run("${CXX}" -std=c++20 ${program_flags} "${example}/main.cpp" -o "${program}" ${flags})
    if(shared)
      expect_embed_output("${program}" LD_LIBRARY_PATH=${prefix}/${LIBDIR})
    else()
      expect_embed_output("${program}")
    endif()
    expect_shared_vorlin("${program}" ${shared})
  endfunction()
  pkg_config_embed(embed-pc YES "" vorlin)
  pkg_config_embed(embed-pc-static NO "" --static vorlin-static)
  pkg_config_embed(embed-pc-all-static NO -static --static vorlin)
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
