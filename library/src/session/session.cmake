# The print job session, the page transmission, the kept page copy and the page order.
target_sources(nqtslib_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/job_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_transmission.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_order.cpp)
