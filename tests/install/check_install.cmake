# Installs the build BUILD into an empty PREFIX, checks what is there, then
# configures, builds and runs the consumer project against it.
#   cmake -DBUILD=... -DPREFIX=... -DCONSUMER=... -DFLAGS_C=... -DFLAGS_CXX=...
#         -DFLAGS_LINK=... -DBUILD_TYPE=... -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f bin/floseq bin/floseq-dot bin/floseq-json include/floseq/floseq.h
          include/floseq/dot.h include/floseq/json.h include/floseq/seqnet.h
          share/man/man1/floseq.1 share/man/man1/floseq-dot.1
          share/man/man1/floseq-json.1 share/doc/floseq/LICENSE
          share/doc/floseq/json-format.md share/doc/floseq/json-format.schema.json lib/cmake/floseq/floseqConfig.cmake)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(READ ${PREFIX}/share/doc/floseq/LICENSE license LIMIT 200)
if(NOT license MATCHES "Apache License")
  message(FATAL_ERROR "the installed LICENSE is not the Apache License")
endif()
# Nothing of the Python module is installed with the package.
file(GLOB_RECURSE py ${PREFIX}/*.py ${PREFIX}/*_floseq*)
if(py)
  message(FATAL_ERROR "the Python module was installed with the package: ${py}")
endif()
execute_process(COMMAND ${PREFIX}/bin/floseq --version OUTPUT_VARIABLE v)
if(NOT v STREQUAL "floseq 1.0.0\n")
  message(FATAL_ERROR "installed floseq --version: ${v}")
endif()

set(cbuild ${PREFIX}-consumer)
file(REMOVE_RECURSE ${cbuild})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CONSUMER} -B ${cbuild}
                        -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
                        "-DCMAKE_C_FLAGS=${FLAGS_C}" "-DCMAKE_CXX_FLAGS=${FLAGS_CXX}"
                        "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS_LINK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the consumer failed:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${cbuild} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the consumer failed:\n${out}")
endif()
execute_process(COMMAND ${cbuild}/consumer RESULT_VARIABLE rc OUTPUT_VARIABLE out)
set(expected "floseq 1.0.0
 NGROUP =    1 NSTREAM =    3 NBLOCK=    3

 GROUP    1 NBLOCK =    3 NTEAR =    1

    BLOCK SUBSEQUENCE:
      C
      A
      B

    TEAR STREAM(S):
      S2
json 1
dot 1
c 2
")
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "the consumer ran with status ${rc} and wrote:\n${out}")
endif()
file(REMOVE_RECURSE ${cbuild} ${PREFIX})
