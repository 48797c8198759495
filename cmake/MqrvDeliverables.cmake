# What the build delivers and where it goes: the plug-in formats and their
# file names, the LV2 URI, the plug-in folders of Linux hosts and the package.

# The product's identity: its name, its maker, and the vendor folder its
# per-user settings are kept under. The version is the project's.
set(MQRV_PRODUCT_NAME "Mardon QRV")
set(MQRV_COMPANY_NAME "Mardon Dot Com")
set(MQRV_COMPANY_WEBSITE "https://www.mardon.com")
set(MQRV_SETTINGS_VENDOR "Mardon")

# LV2 is the Linux hosts' own format; the Windows build carries VST3 and VST2.
set(MQRV_PLUGIN_FORMATS VST3 VST)
if(NOT WIN32)
    list(APPEND MQRV_PLUGIN_FORMATS LV2)
endif()
list(TRANSFORM MQRV_PLUGIN_FORMATS PREPEND MardonQrv_ OUTPUT_VARIABLE MQRV_PLUGIN_TARGETS)

set(MQRV_LV2_URI "https://www.mardon.com/plugins/mardon-qrv")

# The plug-in files as hosts find them in their folders.
set(MQRV_VST3_FILE_NAME "${MQRV_PRODUCT_NAME}.vst3")
set(MQRV_VST2_FILE_NAME "${MQRV_PRODUCT_NAME}.so")
set(MQRV_LV2_FILE_NAME "${MQRV_PRODUCT_NAME}.lv2")

# Where Linux hosts look for plug-ins: under the user's home, and under the
# system's prefix. For VST2, lib/vst is the folder that Ardour, Reaper and
# Bitwig all search; Ardour searches none in the home, so the user's install
# also puts the VST2 plug-in into the local system folder where it may.
set(MQRV_USER_VST3_FOLDER .vst3)
set(MQRV_USER_VST2_FOLDER .vst)
set(MQRV_USER_LV2_FOLDER .lv2)
set(MQRV_SYSTEM_PREFIX /usr)
set(MQRV_SYSTEM_VST3_FOLDER lib/vst3)
set(MQRV_SYSTEM_VST2_FOLDER lib/vst)
set(MQRV_SYSTEM_LV2_FOLDER lib/lv2)
set(MQRV_LOCAL_VST2_FOLDER /usr/local/lib/vst)

# The Windows zip's folders, named as Windows hosts name their scan folders.
set(MQRV_WINDOWS_VST3_FOLDER VST3)
set(MQRV_WINDOWS_VST2_FOLDER VST2)

set(MQRV_PACKAGE_NAME mardon-qrv)

# The user's folders, for the script that installs into them.
set(MQRV_USER_FOLDER_ARGUMENTS
    -DVST3_FOLDER=${MQRV_USER_VST3_FOLDER}
    -DVST2_FOLDER=${MQRV_USER_VST2_FOLDER}
    -DLV2_FOLDER=${MQRV_USER_LV2_FOLDER})

# The facts above as compile definitions, for the code that needs them.
set(MQRV_PLUGIN_FOLDER_DEFINITIONS
    "MQRV_VST3_FILE_NAME=\"${MQRV_VST3_FILE_NAME}\""
    "MQRV_VST2_FILE_NAME=\"${MQRV_VST2_FILE_NAME}\""
    "MQRV_USER_VST3_FOLDER=\"${MQRV_USER_VST3_FOLDER}\""
    "MQRV_USER_VST2_FOLDER=\"${MQRV_USER_VST2_FOLDER}\""
    "MQRV_SYSTEM_PREFIX=\"${MQRV_SYSTEM_PREFIX}\""
    "MQRV_SYSTEM_VST3_FOLDER=\"${MQRV_SYSTEM_VST3_FOLDER}\""
    "MQRV_SYSTEM_VST2_FOLDER=\"${MQRV_SYSTEM_VST2_FOLDER}\"")
