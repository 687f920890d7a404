# "python3 -m pip install ." of the source tree SOURCE, with no package index,
# into the folder TARGET (--target), and the module imported from there with
# its metadata (licence Apache-2.0).
file(REMOVE_RECURSE ${TARGET})
execute_process(COMMAND ${PYTHON} -m pip install --no-index --no-deps --quiet --target ${TARGET} ${SOURCE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pip install failed: ${rc}\n${out}")
endif()
set(ENV{PYTHONPATH} ${TARGET})
execute_process(
  COMMAND ${PYTHON} -c "
import importlib.metadata as m, floseq
assert floseq.__file__.startswith('${TARGET}'), floseq.__file__
print(floseq.__version__, m.metadata('floseq')['License'], floseq.sequence([('S1', 'A', 'B', 1), ('S2', 'B', 'A', 2)]).tears)
"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "1.0.0 Apache-2.0 ['S1']\n")
  message(FATAL_ERROR "the module pip installed: status ${rc}\n${out}${err}")
endif()
file(REMOVE_RECURSE ${TARGET})
