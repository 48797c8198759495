# The editor window and the look-and-feel, in the project's shared-code target.
set(MQRV_EDITOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/LampWatcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MenuFont.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OnDemandImages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MPLT1LookAndFeel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MardonQrvAudioProcessorEditor.cpp
)
