# Fuzz target of the viewer's reading of a GDI file or job stream, over an
# instrumented copy of its reader; the records' readers and decoders come
# instrumented from formats/fuzz.
ts_add_fuzz_copy(gdishow_fuzzlib gdishow_core)
target_include_directories(gdishow_fuzzlib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(gdishow_fuzzlib PUBLIC ts_records_fuzzlib PRIVATE PNG::PNG)

ts_add_fuzzer(gdishow_fuzz SOURCES fuzz/gdishow_fuzz.cpp LIBS gdishow_fuzzlib)
