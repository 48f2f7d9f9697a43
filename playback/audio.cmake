target_sources(tellwick_audio PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/wave_audio_device.h)
