# Fuzz targets of the emulator's input from the host side: the bytes written
# to the port, and the daemon's wire format. The emulator's sources are built
# again with coverage and the address and undefined-behaviour sanitizers, so
# the fuzzer is guided by them and a fault is caught where it happens.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TS_FUZZ needs clang")
endif()
set(_fuzz_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

get_target_property(_emulator_sources ts_emulator SOURCES)
add_library(ts_emulator_fuzzlib STATIC ${_emulator_sources})
target_include_directories(ts_emulator_fuzzlib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                               PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(ts_emulator_fuzzlib PUBLIC pf_root pf_clock PRIVATE PNG::PNG)
target_compile_options(ts_emulator_fuzzlib PRIVATE -fsanitize=fuzzer-no-link ${_fuzz_san})

foreach(_f printer_input_fuzz wire_fuzz)
  add_executable(${_f} fuzz/${_f}.cpp)
  target_link_libraries(${_f} PRIVATE ts_emulator_fuzzlib)
  target_compile_options(${_f} PRIVATE -fsanitize=fuzzer ${_fuzz_san})
  target_link_options(${_f} PRIVATE -fsanitize=fuzzer ${_fuzz_san})
endforeach()
