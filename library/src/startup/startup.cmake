# Start-up and settings: the shared context in MapFile.tmp, the process's companion record, load and unload, the settings exports.
target_sources(nqtslib_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/context_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/library_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/library_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ini_checks.cpp)
