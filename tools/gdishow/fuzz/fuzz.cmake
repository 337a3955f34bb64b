# Fuzz target of the viewer's reading of a GDI file or job stream. Its reader
# is built again with coverage and the address and undefined-behaviour
# sanitizers, so the fuzzer is guided by it and a fault is caught where it
# happens; the records' readers and decoders come instrumented from include/fuzz.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TS_FUZZ needs clang")
endif()
set(_fuzz_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

get_target_property(_gdishow_sources gdishow_core SOURCES)
add_library(gdishow_fuzzlib STATIC ${_gdishow_sources})
target_include_directories(gdishow_fuzzlib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(gdishow_fuzzlib PUBLIC ts_records_fuzzlib PRIVATE PNG::PNG)
target_compile_options(gdishow_fuzzlib PRIVATE -fsanitize=fuzzer-no-link ${_fuzz_san})

add_executable(gdishow_fuzz fuzz/gdishow_fuzz.cpp)
target_link_libraries(gdishow_fuzz PRIVATE gdishow_fuzzlib)
target_compile_options(gdishow_fuzz PRIVATE -fsanitize=fuzzer ${_fuzz_san})
target_link_options(gdishow_fuzz PRIVATE -fsanitize=fuzzer ${_fuzz_san})
