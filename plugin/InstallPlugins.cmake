# Copies the built plug-ins into the current user's plug-in folders:
#   cmake -DVST3_BUNDLE=<Mardon QRV.vst3> -DVST2_LIBRARY=<Mardon QRV.so>
#         -DLV2_BUNDLE=<Mardon QRV.lv2> -DVST3_FOLDER=.vst3 -DVST2_FOLDER=.vst
#         -DLV2_FOLDER=.lv2 -P InstallPlugins.cmake
# The folders are taken under HOME at the time the script runs.
if(NOT DEFINED ENV{HOME} OR "$ENV{HOME}" STREQUAL "")
    message(FATAL_ERROR "HOME is not set")
endif()

foreach(input VST3_BUNDLE VST2_LIBRARY LV2_BUNDLE)
    if(NOT EXISTS "${${input}}")
        message(FATAL_ERROR "${input} does not exist: ${${input}}")
    endif()
endforeach()

foreach(folder VST3_FOLDER VST2_FOLDER LV2_FOLDER)
    if("${${folder}}" STREQUAL "")
        message(FATAL_ERROR "${folder} is not given")
    endif()
endforeach()

# Bundles are replaced whole, so that no file of an older build stays.
foreach(kind VST3 LV2)
    set(folder "$ENV{HOME}/${${kind}_FOLDER}")
    get_filename_component(bundle_name "${${kind}_BUNDLE}" NAME)
    file(REMOVE_RECURSE "${folder}/${bundle_name}")
    file(MAKE_DIRECTORY "${folder}")
    file(COPY "${${kind}_BUNDLE}" DESTINATION "${folder}")
    message(STATUS "Installed ${bundle_name} into ${folder}")
endforeach()

set(vst2_folder "$ENV{HOME}/${VST2_FOLDER}")
file(MAKE_DIRECTORY "${vst2_folder}")
file(COPY "${VST2_LIBRARY}" DESTINATION "${vst2_folder}")
get_filename_component(library_name "${VST2_LIBRARY}" NAME)
message(STATUS "Installed ${library_name} into ${vst2_folder}")
