# The legacy model-65 page path.
target_sources(nqtslib_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/legacy_requests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/legacy_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/legacy_job.cpp)
