# Fuzz target of the queue file's reader, with the framework's archive built
# in instrumented.
set(_fw ${CMAKE_SOURCE_DIR}/platform/framework/src)
ts_add_fuzzer(queue_file_fuzz
  SOURCES fuzz/queue_file_fuzz.cpp src/ts_job.cpp ${_fw}/archive.cpp ${_fw}/object_list.cpp
          ${_fw}/runtime_class.cpp ${_fw}/string.cpp ${_fw}/file.cpp
  LIBS ts_records pf_kernel pf_root pf_resource pf_user)
target_include_directories(queue_file_fuzz PRIVATE src ${CMAKE_SOURCE_DIR}/platform/framework/include
                                           ${CMAKE_SOURCE_DIR}/platform/comctl/include)
