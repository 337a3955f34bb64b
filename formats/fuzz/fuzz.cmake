# Fuzz targets of the records' readers, over an instrumented copy of them
# that the fuzz targets of other folders link too.
ts_add_fuzz_copy(ts_records_fuzzlib ts_records)
target_include_directories(ts_records_fuzzlib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(ts_records_fuzzlib PUBLIC pf_wintypes)

ts_add_fuzzer(gdi_file_fuzz SOURCES fuzz/gdi_file_fuzz.cpp LIBS ts_records_fuzzlib)
