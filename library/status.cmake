# Printer status, identification, power save, status waits and the language switch.
target_sources(nqtslib_core PRIVATE
  src/status_tables.cpp
  src/pjl_reply.cpp
  src/tick_waits.cpp
  src/port_turn.cpp
  src/status_readers.cpp
  src/status_exports.cpp
  src/status_waits.cpp
  src/protocol_mode.cpp
  src/identification.cpp
  src/power_save.cpp
  src/printer_config.cpp)

ts_add_test(nqtslib_status_tests
  SOURCES tests/status_tables_test.cpp tests/status_printer_test.cpp
  LIBS nqtslib_core pf_portlib ts_emulator pf_clock)
target_include_directories(nqtslib_status_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src
                           ${CMAKE_CURRENT_SOURCE_DIR}/tests)
add_dependencies(nqtslib_status_tests nqtslib_strings)
target_compile_definitions(nqtslib_status_tests PRIVATE
  NQTSLIB_RES="${CMAKE_BINARY_DIR}/modules/NQTSLIB.RES")
