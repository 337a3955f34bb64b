# Fuzz target of the UI DLL's DEVMODE intake, over an instrumented copy of
# its sources.
ts_add_fuzz_copy(nqgdiui_fuzzlib nqgdiui_core)
target_include_directories(nqgdiui_fuzzlib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(nqgdiui_fuzzlib PUBLIC ts_records_fuzzlib pf_win32 compstui_headers)
ts_add_fuzzer(devmode_intake_fuzz SOURCES fuzz/devmode_intake_fuzz.cpp
                                  LIBS nqgdiui_fuzzlib pf_root)
