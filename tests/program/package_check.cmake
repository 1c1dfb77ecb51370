# Makes the Debian package with cpack and checks what dpkg would install:
# the files under /usr with their modes and owner, no Depends for a static
# program and the libraries it needs for a dynamic one, a maintainer with an
# address, the licence as Debian's copyright file, the changelog compressed
# reproducibly, and that the packaged program (stripped) answers the example;
# and, given lintian, that lintian finds no error in it.
# Run as: cmake -DBUILD_DIR=... -DWORK_DIR=... -DSOURCE_DIR=... -DCPACK=... -DDPKG_DEB=...
#               -DREADELF=... -DSTATIC=ON|OFF [-DLINTIAN=...] -P package_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed: ${status}\n${out}")
endif()
file(GLOB packages "${WORK_DIR}/*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages: ${packages}")
endif()

function(dpkg_deb output)
  execute_process(COMMAND "${DPKG_DEB}" ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE text)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb ${ARGN} failed: ${status}")
  endif()
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

# Regular files only, as "MODE OWNER PATH": dpkg-deb -c prints the size and
# time in between.
dpkg_deb(listing -c "${packages}")
string(REPLACE "\n" ";" lines "${listing}")
set(files "")
foreach(line IN LISTS lines)
  if(line MATCHES "^(-[^ ]+) +([^ ]+) +[0-9]+ [^ ]+ [^ ]+ (.*)$")
    list(APPEND files "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
  endif()
endforeach()
list(SORT files)
set(expected
    "-rw-r--r-- root/root ./usr/share/bash-completion/completions/vorlin"
    "-rw-r--r-- root/root ./usr/share/doc/vorlin/changelog.gz"
    "-rw-r--r-- root/root ./usr/share/doc/vorlin/copyright"
    "-rw-r--r-- root/root ./usr/share/man/man1/vorlin.1.gz"
    "-rwxr-xr-x root/root ./usr/bin/vorlin")
if(STATIC)
  list(APPEND expected "-rw-r--r-- root/root ./usr/share/lintian/overrides/vorlin")
endif()
list(SORT expected)
if(NOT files STREQUAL expected)
  string(REPLACE ";" "\n" files "${files}")
  string(REPLACE ";" "\n" expected "${expected}")
  message(FATAL_ERROR "the package holds:\n${files}\nexpected:\n${expected}")
endif()

dpkg_deb(depends -f "${packages}" Depends)
string(STRIP "${depends}" depends)
if(STATIC)
  if(NOT depends STREQUAL "")
    message(FATAL_ERROR "a static program needs no package, yet Depends is: ${depends}")
  endif()
else()
  # The OpenMP runtime is GCC's libgomp, or LLVM's libomp under clang.
  foreach(library libc6 libstdc\\+\\+6 "(libgomp1|libomp5-[0-9]+)")
    if(NOT depends MATCHES "(^|, )${library} \\(>= [^)]+\\)")
      message(FATAL_ERROR "Depends lacks ${library} with its version: ${depends}")
    endif()
  endforeach()
endif()

dpkg_deb(maintainer -f "${packages}" Maintainer)
if(NOT maintainer MATCHES "^[^<>\n]+ <[^<>@ ]+@[^<>@ ]+>\n$")
  message(FATAL_ERROR "the Maintainer is no name and address: ${maintainer}")
endif()

if(LINTIAN)
  execute_process(COMMAND "${LINTIAN}" --fail-on error "${packages}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR out MATCHES "(^|\n)E: ")
    message(FATAL_ERROR "lintian: status ${status}\n${out}${err}")
  endif()
endif()

set(root "${WORK_DIR}/root")
dpkg_deb(ignored -x "${packages}" "${root}")
expect_copy("${root}/usr/share/doc/vorlin/copyright" LICENSE)
expect_gzip_of("${root}/usr/share/doc/vorlin/changelog.gz" "${BUILD_DIR}/debian/source/changelog")
expect_stripped("${root}/usr/bin/vorlin")
expect_answers_example("${root}/usr/bin/vorlin")
file(REMOVE_RECURSE "${WORK_DIR}")
