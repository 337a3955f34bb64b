# The print job session, the page transmission, the kept page copy, the page
# order with its sheets, blank, cover and trailer pages and the paper turn.
target_sources(nqtslib_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/job_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_transmission.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_order.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_order_plan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheet_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instruction_pages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cover_pages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pages_in_printer.cpp)
