# Fuzz target of the port monitor's job-stream parser, over an instrumented
# copy of the spooler's sources; the records' readers come instrumented from
# formats/fuzz.
ts_add_fuzz_copy(pf_spooler_fuzzlib pf_spooler)
target_include_directories(pf_spooler_fuzzlib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                              PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(pf_spooler_fuzzlib PUBLIC pf_wintypes
                                         PRIVATE ts_records_fuzzlib pf_root pf_kernel pf_profile)

ts_add_fuzzer(job_stream_fuzz SOURCES fuzz/job_stream_fuzz.cpp
                              LIBS pf_spooler_fuzzlib ts_records_fuzzlib pf_root pf_profile)
