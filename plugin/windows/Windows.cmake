# The Windows side of the plug-in configuration: the framework's image
# libraries, the VST2 interface headers on the cross include path, and the
# version resource, manifest and link options of both DLLs.

# Debian's framework leaves out its own copies of zlib, libpng and libjpeg:
# the cross-built static libraries stand in for them. FLAC, Ogg Vorbis and the
# Windows Media codecs are not used by the plug-in.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_library(MQRV_PNG_LIBRARY NAMES libpng16.a REQUIRED)
find_library(MQRV_JPEG_LIBRARY NAMES libjpeg.a REQUIRED)
find_path(MQRV_IMAGE_INCLUDE_DIR png.h REQUIRED)

# What the framework's modules need on Windows, for the plug-in and for the
# hosting library alike: what juce::pkgconfig_JUCE_IMG_LINUX_DEPS is on Linux,
# and the codecs with libraries of their own turned off.
add_library(mqrv_windows_framework_deps INTERFACE)
target_include_directories(mqrv_windows_framework_deps INTERFACE
    ${CMAKE_CURRENT_LIST_DIR}/include
    ${MQRV_IMAGE_INCLUDE_DIR})
target_link_libraries(mqrv_windows_framework_deps INTERFACE
    ${MQRV_PNG_LIBRARY} ${MQRV_JPEG_LIBRARY} ZLIB::ZLIB)
target_compile_definitions(mqrv_windows_framework_deps INTERFACE
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0)
target_link_libraries(MardonQrv PRIVATE mqrv_windows_framework_deps)

# FST's headers live under the host's /usr/include, which cannot go on a
# cross include path: a copy of them goes into the build tree.
set(MQRV_FST_HEADERS_SOURCE /usr/include/pluginterfaces/fst CACHE PATH "FST's header folder")
set(MQRV_FST_INCLUDE_DIR ${CMAKE_BINARY_DIR}/fst-include)
file(COPY ${MQRV_FST_HEADERS_SOURCE} DESTINATION ${MQRV_FST_INCLUDE_DIR}/pluginterfaces)
target_include_directories(juce_vst2_sdk INTERFACE ${MQRV_FST_INCLUDE_DIR})

# The version resource, with the build's names and version.
set(MQRV_MANIFEST_FILE ${CMAKE_CURRENT_LIST_DIR}/MardonQrv.manifest)
set(MQRV_VERSION_RESOURCE ${CMAKE_CURRENT_BINARY_DIR}/MardonQrv.rc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/MardonQrv.rc.in ${MQRV_VERSION_RESOURCE} @ONLY)

foreach(format MardonQrv_VST3 MardonQrv_VST)
    target_sources(${format} PRIVATE ${MQRV_VERSION_RESOURCE})
    # Static runtimes, no symbols, GUI subsystem.
    target_link_options(${format} PRIVATE -static -s -Wl,--subsystem,windows)
endforeach()
set_source_files_properties(${MQRV_VERSION_RESOURCE} PROPERTIES
    OBJECT_DEPENDS ${MQRV_MANIFEST_FILE})
