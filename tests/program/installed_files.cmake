# Checks of an installed tree, shared by install_check.cmake and
# package_check.cmake; SOURCE_DIR and READELF come from their command lines.

# INSTALLED (a path) holds exactly SOURCE (relative to the source root).
function(expect_copy installed source)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${installed}" "${SOURCE_DIR}/${source}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${installed} is not ${source}")
  endif()
endfunction()

# GZ is SOURCE (a path) compressed by gzip -9n: method 8, no flags (so no
# file name) and time 0 in its header, so that the same text gives the same bytes.
function(expect_gzip_of gz source)
  file(READ "${gz}" header LIMIT 8 HEX)
  if(NOT header STREQUAL "1f8b080000000000")
    message(FATAL_ERROR "${gz}'s gzip header is ${header}, not that of gzip -n")
  endif()
  execute_process(COMMAND gzip -dc "${gz}" OUTPUT_VARIABLE text RESULT_VARIABLE status)
  file(READ "${source}" source_text)
  if(NOT status EQUAL 0 OR NOT text STREQUAL source_text)
    message(FATAL_ERROR "${gz} is not ${source} compressed")
  endif()
endfunction()

# PROGRAM has no symbol table left.
function(expect_stripped program)
  execute_process(COMMAND "${READELF}" -S "${program}" OUTPUT_VARIABLE sections RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf -S ${program} failed: ${status}")
  endif()
  if(sections MATCHES "\\.symtab")
    message(FATAL_ERROR "${program} is not stripped")
  endif()
endfunction()

# PROGRAM runs and answers the bundled example as expected.
function(expect_answers_example program)
  execute_process(COMMAND "${program}" -q "${SOURCE_DIR}/examples/small.in" -
                  RESULT_VARIABLE status OUTPUT_VARIABLE answer)
  file(READ "${SOURCE_DIR}/examples/small.out" expected)
  string(STRIP "${answer}" answer)
  string(STRIP "${expected}" expected)
  if(NOT status EQUAL 0 OR NOT answer STREQUAL expected)
    message(FATAL_ERROR "${program}: status ${status}, answer '${answer}', expected '${expected}'")
  endif()
endfunction()
