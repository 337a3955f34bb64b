# Fuzz targets of the emulator's input from the host side: the bytes written
# to the port, and the daemon's wire format; over an instrumented copy of the
# emulator's sources.
ts_add_fuzz_copy(ts_emulator_fuzzlib ts_emulator)
target_include_directories(ts_emulator_fuzzlib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                               PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(ts_emulator_fuzzlib PUBLIC pf_root pf_clock PRIVATE PNG::PNG)

foreach(_f printer_input_fuzz wire_fuzz)
  ts_add_fuzzer(${_f} SOURCES fuzz/${_f}.cpp LIBS ts_emulator_fuzzlib)
endforeach()
