# Fuzz target of the port monitor's job-stream parser. The spooler's sources
# are built again with coverage and the address and undefined-behaviour
# sanitizers, so the fuzzer is guided by them and a fault is caught where it
# happens; the records' readers come instrumented from include/fuzz.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TS_FUZZ needs clang")
endif()
set(_fuzz_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

get_target_property(_spooler_sources pf_spooler SOURCES)
add_library(pf_spooler_fuzzlib STATIC ${_spooler_sources})
target_include_directories(pf_spooler_fuzzlib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                              PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(pf_spooler_fuzzlib PUBLIC pf_wintypes
                                         PRIVATE ts_records_fuzzlib pf_root pf_kernel pf_profile)
target_compile_options(pf_spooler_fuzzlib PRIVATE -fsanitize=fuzzer-no-link ${_fuzz_san})

add_executable(job_stream_fuzz fuzz/job_stream_fuzz.cpp)
target_link_libraries(job_stream_fuzz PRIVATE pf_spooler_fuzzlib ts_records_fuzzlib pf_root
                                              pf_profile)
target_compile_options(job_stream_fuzz PRIVATE -fsanitize=fuzzer ${_fuzz_san})
target_link_options(job_stream_fuzz PRIVATE -fsanitize=fuzzer ${_fuzz_san})
