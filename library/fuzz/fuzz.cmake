# The fuzz target of the library's GDI file reader and print call, over an
# instrumented copy of the library's sources.
ts_add_fuzz_copy(nqtslib_fuzzlib nqtslib_core)
target_link_libraries(nqtslib_fuzzlib PUBLIC nqtslib_internal ts_records_fuzzlib pf_win32 pf_root
                                             pf_portlib)
target_include_directories(nqtslib_fuzzlib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
# clang's warnings beyond GCC's, on code this target only copies
target_compile_options(nqtslib_fuzzlib PRIVATE -Wno-unused-const-variable)

ts_add_fuzzer(reader_fuzz SOURCES fuzz/reader_fuzz.cpp LIBS nqtslib_fuzzlib)
