# The framework glue around the engine: the processor, its parameter, the
# holder of the shared record, the per-user settings store and the
# list of device notices, in the project's shared-code target.
set(MQRV_PROCESSOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DeviceNotices.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MQRV_Singleton.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MQRVParameter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MardonQrvAudioProcessor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsStore.cpp
)
