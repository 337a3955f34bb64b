# Fuzz targets of the records' readers. The readers are built again here with
# coverage and the address and undefined-behaviour sanitizers, so that the
# fuzzer is guided by their branches and a fault is caught where it happens;
# the fuzz targets of other folders link this copy too.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TS_FUZZ needs clang")
endif()
set(_fuzz_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

get_target_property(_records_sources ts_records SOURCES)
add_library(ts_records_fuzzlib STATIC ${_records_sources})
target_include_directories(ts_records_fuzzlib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(ts_records_fuzzlib PUBLIC pf_wintypes)
target_compile_options(ts_records_fuzzlib PRIVATE -fsanitize=fuzzer-no-link ${_fuzz_san})

add_executable(gdi_file_fuzz fuzz/gdi_file_fuzz.cpp)
target_link_libraries(gdi_file_fuzz PRIVATE ts_records_fuzzlib)
target_compile_options(gdi_file_fuzz PRIVATE -fsanitize=fuzzer ${_fuzz_san})
target_link_options(gdi_file_fuzz PRIVATE -fsanitize=fuzzer ${_fuzz_san})
