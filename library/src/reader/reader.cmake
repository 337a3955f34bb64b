# The GDI file reader and the LZRW page-data routines.
target_sources(nqtslib_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/lzrw_codec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/job_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_hand_off.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdi_directory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdi_file_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdi_print_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_check.cpp)
