# The gate engine's sources, in the project's shared-code target.
set(MQRV_ENGINE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/MQRV_Singleton.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MQRVParameter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MardonQrvAudioProcessor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StereoDelayLine.cpp
)
