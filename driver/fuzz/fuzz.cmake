# Fuzz targets of the driver's settings-file reader and its DEVMODE intake.
# The driver's sources are built again with coverage and the address and
# undefined-behaviour sanitizers, so the fuzzer is guided by them and a fault
# is caught where it happens.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TS_FUZZ needs clang")
endif()
set(_fuzz_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

get_target_property(_driver_sources tsgdi_core SOURCES)
add_library(tsgdi_fuzzlib STATIC ${_driver_sources})
target_include_directories(tsgdi_fuzzlib
  PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include ${CMAKE_CURRENT_SOURCE_DIR}/src
         $<TARGET_PROPERTY:pf_engine,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(tsgdi_fuzzlib PUBLIC ts_records_fuzzlib pf_wintypes pf_engine)
target_compile_options(tsgdi_fuzzlib PRIVATE -fsanitize=fuzzer-no-link ${_fuzz_san})

foreach(_f settings_file_fuzz devmode_fuzz)
  add_executable(${_f} fuzz/${_f}.cpp fuzz/fuzz_root.cpp)
  target_link_libraries(${_f} PRIVATE tsgdi_fuzzlib pf_engine pf_root)
  target_compile_definitions(${_f} PRIVATE TS_MODULES_DIR="${CMAKE_BINARY_DIR}/modules")
  target_compile_options(${_f} PRIVATE -fsanitize=fuzzer ${_fuzz_san})
  target_link_options(${_f} PRIVATE -fsanitize=fuzzer ${_fuzz_san})
  add_dependencies(${_f} tsgdi_strings nqgdirc_module)
endforeach()
