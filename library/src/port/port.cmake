# The port layer: the port library's binding, transfers, command packets and PJL texts, the port driver's requests, the transfer speed, a conversation's turn, model 68's language and the port reset.
target_sources(nqtslib_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/packets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/port_library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/port_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/io_speed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/port_turn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/protocol_mode.cpp)
