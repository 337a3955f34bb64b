# Printer status, identification, power save, configuration, status waits and the library's short waits.
target_sources(nqtslib_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/status_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pjl_reply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tick_waits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_readers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_waits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/identification.cpp
  ${CMAKE_CURRENT_LIST_DIR}/power_save.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printer_config.cpp)
