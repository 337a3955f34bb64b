# Fuzz targets of the driver's settings-file reader, its DEVMODE intake and
# the overlay merge, over an instrumented copy of the driver's sources.
ts_add_fuzz_copy(tsgdi_fuzzlib tsgdi_core)
target_include_directories(tsgdi_fuzzlib
  PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include $<TARGET_PROPERTY:tsgdi_internal,INTERFACE_INCLUDE_DIRECTORIES>
         $<TARGET_PROPERTY:pf_engine,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(tsgdi_fuzzlib PUBLIC ts_records_fuzzlib pf_wintypes pf_engine)

foreach(_f settings_file_fuzz devmode_fuzz)
  ts_add_fuzzer(${_f} SOURCES fuzz/${_f}.cpp fuzz/fuzz_root.cpp
                      LIBS tsgdi_fuzzlib pf_engine pf_root)
  target_compile_definitions(${_f} PRIVATE TS_MODULES_DIR="${CMAKE_BINARY_DIR}/modules")
  add_dependencies(${_f} tsgdi_strings nqgdirc_module)
endforeach()

# The overlay merge, with the compression library's line decoders compiled in.
ts_add_fuzzer(overlay_fuzz
  SOURCES fuzz/overlay_fuzz.cpp fuzz/fuzz_root.cpp
          ${CMAKE_SOURCE_DIR}/platform/squeeze/src/overlay_decoders.cpp
          ${CMAKE_SOURCE_DIR}/platform/squeeze/src/first_page.cpp
  LIBS tsgdi_fuzzlib pf_engine pf_root)
target_include_directories(overlay_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/platform/squeeze/include
                                                ${CMAKE_SOURCE_DIR}/platform/squeeze/src)
target_compile_definitions(overlay_fuzz PRIVATE TS_MODULES_DIR="${CMAKE_BINARY_DIR}/modules")
add_dependencies(overlay_fuzz tsgdi_strings nqgdirc_module)
