# Copies the built plug-ins into the current user's plug-in folders:
#   cmake -DVST3_BUNDLE=<Mardon QRV.vst3> -DVST2_LIBRARY=<Mardon QRV.so> -P InstallPlugins.cmake
# The folders come from HOME at the time the script runs.
if(NOT DEFINED ENV{HOME} OR "$ENV{HOME}" STREQUAL "")
    message(FATAL_ERROR "HOME is not set")
endif()

foreach(input VST3_BUNDLE VST2_LIBRARY)
    if(NOT EXISTS "${${input}}")
        message(FATAL_ERROR "${input} does not exist: ${${input}}")
    endif()
endforeach()

set(vst3_folder "$ENV{HOME}/.vst3")
set(vst2_folder "$ENV{HOME}/.vst")

get_filename_component(bundle_name "${VST3_BUNDLE}" NAME)
file(REMOVE_RECURSE "${vst3_folder}/${bundle_name}")
file(MAKE_DIRECTORY "${vst3_folder}" "${vst2_folder}")
file(COPY "${VST3_BUNDLE}" DESTINATION "${vst3_folder}")
file(COPY "${VST2_LIBRARY}" DESTINATION "${vst2_folder}")

message(STATUS "Installed ${bundle_name} into ${vst3_folder}")
get_filename_component(library_name "${VST2_LIBRARY}" NAME)
message(STATUS "Installed ${library_name} into ${vst2_folder}")
