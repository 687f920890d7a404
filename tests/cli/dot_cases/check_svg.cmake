# Has Graphviz draw, as SVG, every DOT text that a floseq-dot case left in its
# scratch folder CASE: the standard output (CASE/stdout.actual) and every
# *.dot file of CASE/run. Fails when there is none, when dot exits with an error or writes a
# warning or an error message; says "dot is not installed" (the test is then
# skipped) when there is no dot.
find_program(DOT_PROGRAM dot)
if(NOT DOT_PROGRAM)
  message("dot is not installed")
  return()
endif()
file(GLOB _files ${CASE}/run/*.dot)
if(EXISTS ${CASE}/stdout.actual)
  file(READ ${CASE}/stdout.actual _head LIMIT 16)
  if(_head MATCHES "^digraph ")
    list(APPEND _files ${CASE}/stdout.actual)
  endif()
endif()
if(NOT _files)
  message(FATAL_ERROR "the run in ${CASE} left no DOT text")
endif()
foreach(_file IN LISTS _files)
  execute_process(COMMAND ${DOT_PROGRAM} -Tsvg ${_file} OUTPUT_VARIABLE _svg
                  ERROR_VARIABLE _err RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0 OR _err MATCHES "([Ww]arning|[Ee]rror|Invalid)")
    message(FATAL_ERROR "dot -Tsvg ${_file} failed (${_rc}):\n${_err}")
  endif()
  if(NOT _svg MATCHES "</svg>")
    message(FATAL_ERROR "dot -Tsvg ${_file} wrote no SVG")
  endif()
  message("dot -Tsvg accepts ${_file}")
endforeach()
