# Runs the install step twice with HOME pointed at a fresh folder and checks
# that all three plug-ins arrive whole and that the second run replaces the
# bundles; the VST2 plug-in also arrives in the local system folder (here a
# scratch one), and a local folder that cannot be made fails nothing.
#   cmake -DINSTALL_SCRIPT=... -DVST3_BUNDLE=... -DVST3_LIBRARY=... -DVST2_LIBRARY=...
#         -DLV2_BUNDLE=... -DLV2_LIBRARY=... -DWORK_FOLDER=... -DVST3_FOLDER=...
#         -DVST2_FOLDER=... -DLV2_FOLDER=... -P InstallPluginsTest.cmake
file(REMOVE_RECURSE "${WORK_FOLDER}")
file(MAKE_DIRECTORY "${WORK_FOLDER}")

get_filename_component(bundle_name "${VST3_BUNDLE}" NAME)
file(RELATIVE_PATH bundle_library "${VST3_BUNDLE}" "${VST3_LIBRARY}")
get_filename_component(library_name "${VST2_LIBRARY}" NAME)
get_filename_component(lv2_name "${LV2_BUNDLE}" NAME)
set(stale_files
    "${WORK_FOLDER}/${VST3_FOLDER}/${bundle_name}/stale.txt"
    "${WORK_FOLDER}/${LV2_FOLDER}/${lv2_name}/stale.txt")

function(expect_same expected actual)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${expected}" "${actual}"
                    RESULT_VARIABLE different)

    if(different)
        message(FATAL_ERROR "${actual} differs from ${expected} or is missing")
    endif()
endfunction()

set(local_vst2 "${WORK_FOLDER}/usr-local/lib/vst")
# A folder under a plain file can be made by no one, root included.
set(blocked "${WORK_FOLDER}/blocked")
file(WRITE "${blocked}" "")

foreach(run 1 2 blocked)
    if(run STREQUAL "blocked")
        set(local "${blocked}/lib/vst")
    else()
        set(local "${local_vst2}")
    endif()

    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "HOME=${WORK_FOLDER}"
                ${CMAKE_COMMAND} "-DVST3_BUNDLE=${VST3_BUNDLE}" "-DVST2_LIBRARY=${VST2_LIBRARY}"
                "-DLV2_BUNDLE=${LV2_BUNDLE}" "-DVST3_FOLDER=${VST3_FOLDER}"
                "-DVST2_FOLDER=${VST2_FOLDER}" "-DLV2_FOLDER=${LV2_FOLDER}"
                "-DLOCAL_VST2_FOLDER=${local}"
                -P "${INSTALL_SCRIPT}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE said)

    if(NOT result EQUAL 0)
        message(FATAL_ERROR "install run ${run} failed: ${result}")
    endif()

    if(run STREQUAL "blocked")
        if(NOT said MATCHES "Not installed into [^\n]*Ardour")
            message(FATAL_ERROR "the blocked local folder went unmentioned: ${said}")
        endif()
    else()
        expect_same("${VST2_LIBRARY}" "${local_vst2}/${library_name}")
    endif()

    expect_same("${VST3_LIBRARY}" "${WORK_FOLDER}/${VST3_FOLDER}/${bundle_name}/${bundle_library}")
    expect_same("${VST2_LIBRARY}" "${WORK_FOLDER}/${VST2_FOLDER}/${library_name}")

    foreach(lv2_file manifest.ttl dsp.ttl ui.ttl)
        expect_same("${LV2_BUNDLE}/${lv2_file}" "${WORK_FOLDER}/${LV2_FOLDER}/${lv2_name}/${lv2_file}")
    endforeach()
    get_filename_component(lv2_library_name "${LV2_LIBRARY}" NAME)
    expect_same("${LV2_LIBRARY}" "${WORK_FOLDER}/${LV2_FOLDER}/${lv2_name}/${lv2_library_name}")

    foreach(stale ${stale_files})
        if(run EQUAL 1)
            file(WRITE "${stale}" "left over")
        elseif(EXISTS "${stale}")
            message(FATAL_ERROR "the second install kept a file of the old bundle: ${stale}")
        endif()
    endforeach()
endforeach()
