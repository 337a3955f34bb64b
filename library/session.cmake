# The print job session and the page transmission.
target_sources(nqtslib_core PRIVATE
  src/job_session.cpp
  src/page_transmission.cpp
  src/page_data.cpp
  src/page_copy.cpp)

find_package(PNG REQUIRED)
ts_add_test(nqtslib_session_tests
  SOURCES tests/session_test.cpp
  LIBS nqtslib_core pf_portlib pf_clock ts_emulator ts_test_support PNG::PNG)
target_include_directories(nqtslib_session_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src
                           ${CMAKE_CURRENT_SOURCE_DIR}/tests)
add_dependencies(nqtslib_session_tests nqtslib_strings)
target_compile_definitions(nqtslib_session_tests PRIVATE
  NQTSLIB_RES="${CMAKE_BINARY_DIR}/modules/NQTSLIB.RES")

# A 10-page job through the library to the in-process emulator: host CPU time
# a page (a plain program that prints a table; not a test).
if(TS_BENCH)
  add_executable(job_bench bench/job_bench.cpp ${CMAKE_SOURCE_DIR}/bench/bench_pages.cpp)
  target_include_directories(job_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src
                             ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/bench)
  target_link_libraries(job_bench PRIVATE nqtslib_core pf_portlib pf_clock ts_emulator)
  add_dependencies(job_bench nqtslib_strings)
  target_compile_definitions(job_bench PRIVATE
    NQTSLIB_RES="${CMAKE_BINARY_DIR}/modules/NQTSLIB.RES")
endif()
