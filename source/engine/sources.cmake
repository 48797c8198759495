# The gate engine's sources, in the project's shared-code target.
set(MQRV_ENGINE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CountingDetector.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DrumsDetector.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Envelope.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GateEngine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GroupCount.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GroupHandOver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Lookahead.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MQRV_Singleton.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MQRVParameter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MardonQrvAudioProcessor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RearmWait.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StereoDelayLine.cpp
)
