# The GDI file reader and the LZRW page-data codec.
target_sources(nqtslib_core PRIVATE
  src/lzrw_codec.cpp
  src/job_file.cpp
  src/page_hand_off.cpp
  src/gdi_directory.cpp
  src/page_order.cpp
  src/gdi_file_exports.cpp
  src/gdi_print_page.cpp)

ts_add_test(nqtslib_reader_tests
  SOURCES tests/lzrw_codec_test.cpp tests/gdi_reader_test.cpp
  LIBS nqtslib_core pf_portlib pf_clock ts_test_support)
target_include_directories(nqtslib_reader_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src
                           ${CMAKE_CURRENT_SOURCE_DIR}/tests)
add_dependencies(nqtslib_reader_tests nqtslib_strings)
target_compile_definitions(nqtslib_reader_tests PRIVATE
  NQTSLIB_RES="${CMAKE_BINARY_DIR}/modules/NQTSLIB.RES")

# LZRW decoding of the benchmark pages through the library against memcpy.
find_package(benchmark QUIET)
if(TS_BENCH AND TARGET benchmark::benchmark)
  add_executable(lzrw_decode_bench bench/lzrw_decode_bench.cpp ${CMAKE_SOURCE_DIR}/bench/bench_pages.cpp)
  target_include_directories(lzrw_decode_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src
                             ${CMAKE_SOURCE_DIR}/bench)
  target_link_libraries(lzrw_decode_bench PRIVATE nqtslib_core benchmark::benchmark)
endif()
