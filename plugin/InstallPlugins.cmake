# Copies the built plug-ins into the current user's plug-in folders:
#   cmake -DVST3_BUNDLE=<Mardon QRV.vst3> -DVST2_LIBRARY=<Mardon QRV.so>
#         -DLV2_BUNDLE=<Mardon QRV.lv2> -DVST3_FOLDER=.vst3 -DVST2_FOLDER=.vst
#         -DLV2_FOLDER=.lv2 [-DLOCAL_VST2_FOLDER=/usr/local/lib/vst]
#         -P InstallPlugins.cmake
# The folders are taken under HOME at the time the script runs. Ardour
# searches no folder in the home for VST2 plug-ins, so the VST2 plug-in also
# goes into LOCAL_VST2_FOLDER when the user may write there; otherwise the
# script says so and carries on.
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

if(NOT "${LOCAL_VST2_FOLDER}" STREQUAL "")
    execute_process(COMMAND ${CMAKE_COMMAND} -E make_directory "${LOCAL_VST2_FOLDER}"
                    RESULT_VARIABLE not_made ERROR_QUIET)
    set(not_copied 1)
    if(NOT not_made)
        execute_process(COMMAND ${CMAKE_COMMAND} -E copy "${VST2_LIBRARY}" "${LOCAL_VST2_FOLDER}/"
                        RESULT_VARIABLE not_copied ERROR_QUIET)
    endif()

    if(not_copied)
        message(STATUS "Not installed into ${LOCAL_VST2_FOLDER} (no permission): Ardour finds "
                       "the VST2 plug-in only there or in /usr/lib/vst; install the package, "
                       "run this step as root, or add ${vst2_folder} to Ardour's Linux VST path")
    else()
        message(STATUS "Installed ${library_name} into ${LOCAL_VST2_FOLDER}")
    endif()
endif()
