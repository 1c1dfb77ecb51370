# Installs the build into fresh prefixes, as it is and stripped, and checks
# that exactly the program, its compressed manual page, the bash completion,
# the licence and the library (header, static and shared library, CMake
# package, pkg-config files), and the Python package when it is built, land
# where GNUInstallDirs (and the interpreter) put them, that the page is the
# source's one compressed reproducibly, and that the stripped program has no
# symbol table left and still answers the example.
# Run as: cmake -DBUILD_DIR=... -DPREFIX=... -DSOURCE_DIR=... -DBINDIR=... -DMANDIR=...
#               -DDATADIR=... -DDOCDIR=... -DLIBDIR=... -DINCLUDEDIR=... -DVERSION=...
#               -DMAJOR=... -DCONFIG=... -DREADELF=... [-DPYTHON_PACKAGE_DIR=...
#               -DPYTHON_MODULE=...] -P install_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)

if(CONFIG STREQUAL "")
  set(CONFIG noconfig)
endif()
set(expected "${BINDIR}/vorlin" "${MANDIR}/man1/vorlin.1.gz"
             "${DATADIR}/bash-completion/completions/vorlin" "${DOCDIR}/copyright"
             "${INCLUDEDIR}/vorlin/vorlin.hpp" "${LIBDIR}/libvorlin.a" "${LIBDIR}/libvorlin.so"
             "${LIBDIR}/libvorlin.so.${MAJOR}" "${LIBDIR}/libvorlin.so.${VERSION}"
             "${LIBDIR}/pkgconfig/vorlin.pc" "${LIBDIR}/pkgconfig/vorlin-static.pc"
             "${LIBDIR}/cmake/vorlin/vorlinConfig.cmake"
             "${LIBDIR}/cmake/vorlin/vorlinConfigVersion.cmake"
             "${LIBDIR}/cmake/vorlin/vorlinTargets.cmake"
             "${LIBDIR}/cmake/vorlin/vorlinTargets-${CONFIG}.cmake")
if(PYTHON_PACKAGE_DIR)
  foreach(file __init__.py __init__.pyi __main__.py _answer.py py.typed ${PYTHON_MODULE})
    list(APPEND expected "${PYTHON_PACKAGE_DIR}/${file}")
  endforeach()
endif()
list(SORT expected)

function(install_into prefix)
  file(REMOVE_RECURSE "${prefix}")
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}" ${ARGN}
                  RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install ${ARGN} failed: ${status}")
  endif()
  file(GLOB_RECURSE installed RELATIVE "${prefix}" "${prefix}/*")
  list(SORT installed)
  if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "cmake --install ${ARGN} installed: ${installed}\nexpected: ${expected}")
  endif()
endfunction()

install_into("${PREFIX}/plain")
install_into("${PREFIX}/stripped" --strip)

expect_gzip_of("${PREFIX}/plain/${MANDIR}/man1/vorlin.1.gz" "${SOURCE_DIR}/man/vorlin.1")
expect_copy("${PREFIX}/plain/${DOCDIR}/copyright" LICENSE)
expect_copy("${PREFIX}/plain/${DATADIR}/bash-completion/completions/vorlin" dist/bash-completion/vorlin)
expect_stripped("${PREFIX}/stripped/${BINDIR}/vorlin")
expect_answers_example("${PREFIX}/stripped/${BINDIR}/vorlin")
file(REMOVE_RECURSE "${PREFIX}")
