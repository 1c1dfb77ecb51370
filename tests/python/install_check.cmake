# `cmake --install` of the component "python" into an empty prefix, then the
# package imported from there alone and asked the example's question.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --component python --prefix ${PREFIX}
                COMMAND_ERROR_IS_FATAL ANY)
file(GLOB modules ${PREFIX}/${PACKAGE_DIR}/_vorlin*.so)
if(NOT modules)
  message(FATAL_ERROR "no package in ${PREFIX}/${PACKAGE_DIR}")
endif()
# The Python half, the type stubs and the mark that the package has them.
foreach(file __init__.py __main__.py _answer.py __init__.pyi py.typed)
  if(NOT EXISTS ${PREFIX}/${PACKAGE_DIR}/${file})
    message(FATAL_ERROR "no ${file} in ${PREFIX}/${PACKAGE_DIR}")
  endif()
endforeach()
get_filename_component(site ${PREFIX}/${PACKAGE_DIR} DIRECTORY)
set(script [=[
import sys, vorlin
prefix, example = sys.argv[1:]
assert vorlin.__file__.startswith(prefix), vorlin.__file__
tree = vorlin.Tree.read(example)
(a,) = tree.answer([tree.question])
print(*(a.pair or (0, 0)), end="")
]=])
# PYTHON_ENVIRONMENT: what the interpreter needs besides in the asan build,
# NAME=VALUE settings apart by "|".
string(REPLACE "|" ";" environment "${PYTHON_ENVIRONMENT}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${site} ${environment}
                        ${PYTHON} -c "${script}"
                        ${PREFIX} ${EXAMPLE}
                WORKING_DIRECTORY ${PREFIX} OUTPUT_VARIABLE answer COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "[.]in$" ".out" expected_file ${EXAMPLE})
file(READ ${expected_file} expected)
string(STRIP "${expected}" expected)
if(NOT answer STREQUAL expected)
  message(FATAL_ERROR "the installed package answered \"${answer}\", not \"${expected}\"")
endif()
