# Installs the Python module of the build BUILD under the staging folder
# STAGE (DESTDIR), as "cmake --install BUILD --component python" installs it
# into SITE, and imports it from there with PYTHON: the module, its version
# and its metadata (licence Apache-2.0).
file(REMOVE_RECURSE ${STAGE})
set(ENV{DESTDIR} ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --component python
                RESULT_VARIABLE rc OUTPUT_QUIET)
unset(ENV{DESTDIR})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install --component python failed: ${rc}")
endif()
set(ENV{PYTHONPATH} ${STAGE}${SITE})
execute_process(
  COMMAND ${PYTHON} -c "
import importlib.metadata as m, floseq
assert floseq.__file__.startswith('${STAGE}'), floseq.__file__
meta = m.metadata('floseq')
print(floseq.__version__, meta['Version'], meta['License'], floseq.sequence([('S1', 'A', 'B', 1), ('S2', 'B', 'A', 2)]).tears)
"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "1.0.0 1.0.0 Apache-2.0 ['S1']\n")
  message(FATAL_ERROR "the installed module: status ${rc}\n${out}${err}")
endif()
file(REMOVE_RECURSE ${STAGE})
