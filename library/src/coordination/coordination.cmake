# Program coordination and notices, job intake, pause and resume, the message boxes, tagged memory blocks.
target_sources(nqtslib_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/process_stamp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/owned_flags.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notice_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_handles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pause_resume.cpp
  ${CMAKE_CURRENT_LIST_DIR}/job_intake.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tagged_memory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lib_message.cpp)
