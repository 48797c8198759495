# The control panel, in the project's shared-code target.
set(MQRV_PANEL_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/NewComponent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OpenLightLamp.cpp
)
