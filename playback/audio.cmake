# The real sound device: files decoded with libsndfile, sound out through PulseAudio.
target_sources(tellwick_audio PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/wave_audio_device.h ${CMAKE_CURRENT_LIST_DIR}/wave_audio_device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_file.h ${CMAKE_CURRENT_LIST_DIR}/audio_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_report.h ${CMAKE_CURRENT_LIST_DIR}/audio_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_output.h
  ${CMAKE_CURRENT_LIST_DIR}/pulse_connection.h ${CMAKE_CURRENT_LIST_DIR}/pulse_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pulse_output.h ${CMAKE_CURRENT_LIST_DIR}/pulse_output.cpp)
