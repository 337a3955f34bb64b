# Program coordination and notices, job intake, tagged memory blocks.
target_sources(nqtslib_core PRIVATE
  src/process_stamp.cpp
  src/owned_flags.cpp
  src/notice_queue.cpp
  src/notices.cpp
  src/program_handles.cpp
  src/pause_resume.cpp
  src/job_intake.cpp
  src/tagged_memory.cpp)

# A program that stands in for the control program (or the status display)
# in the tests between processes.
add_executable(coord_peer tests/coord_peer.cpp)
target_include_directories(coord_peer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_link_libraries(coord_peer PRIVATE pf_win32 pf_root ts_records)

ts_add_test(nqtslib_coord_tests
  SOURCES tests/tagged_memory_test.cpp tests/notices_test.cpp tests/pause_resume_test.cpp
          tests/job_intake_test.cpp
  LIBS nqtslib_core pf_portlib pf_clock)
target_include_directories(nqtslib_coord_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src
                           ${CMAKE_CURRENT_SOURCE_DIR}/tests)
add_dependencies(nqtslib_coord_tests coord_peer nqtslib NQMFPL nqtslib_strings)
target_compile_definitions(nqtslib_coord_tests PRIVATE
  COORD_PEER="$<TARGET_FILE:coord_peer>"
  NQTSLIB_SO="$<TARGET_FILE:nqtslib>"
  NQMFPL_SO="$<TARGET_FILE:NQMFPL>"
  NQTSLIB_RES="${CMAKE_BINARY_DIR}/modules/NQTSLIB.RES")
