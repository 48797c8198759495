# Makes the Windows zip from the configured cross-build and checks its name and
# every file's place:
#   cmake -DCPACK_COMMAND=... -DBUILD_DIR=... -DWORK_FOLDER=... -DVST3_LIBRARY=...
#         -DVST2_LIBRARY=... -P ZipLayoutTest.cmake
file(REMOVE_RECURSE "${WORK_FOLDER}")
file(MAKE_DIRECTORY "${WORK_FOLDER}")

execute_process(
    COMMAND ${CPACK_COMMAND} --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_FOLDER}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${output}")
endif()

set(zip "${WORK_FOLDER}/mardon-qrv-1.0.0-win64.zip")

if(NOT EXISTS "${zip}")
    message(FATAL_ERROR "no mardon-qrv-1.0.0-win64.zip made:\n${output}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf "${zip}" OUTPUT_VARIABLE listing
                COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" entries "${listing}")
set(files)

foreach(entry ${entries})
    if(NOT entry STREQUAL "" AND NOT entry MATCHES "/$")
        list(APPEND files "${entry}")
    endif()
endforeach()

list(SORT files)
set(expected "INSTALL.txt" "VST2/Mardon QRV.dll" "VST3/Mardon QRV.vst3")

if(NOT files STREQUAL expected)
    message(FATAL_ERROR "the zip holds ${files}, not ${expected}")
endif()

# The DLLs in the zip are the built ones.
set(unpacked "${WORK_FOLDER}/unpacked")
file(MAKE_DIRECTORY "${unpacked}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${zip}" WORKING_DIRECTORY "${unpacked}"
                COMMAND_ERROR_IS_FATAL ANY)

foreach(pair "VST3/Mardon QRV.vst3=${VST3_LIBRARY}" "VST2/Mardon QRV.dll=${VST2_LIBRARY}")
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 inside)
    list(GET pair 1 built)
    file(READ "${unpacked}/${inside}" head LIMIT 2 HEX)

    if(NOT head STREQUAL "4d5a")
        message(FATAL_ERROR "${inside} is no Windows DLL")
    endif()

    file(SIZE "${built}" built_size)
    file(SIZE "${unpacked}/${inside}" packed_size)

    if(NOT built_size EQUAL packed_size)
        message(FATAL_ERROR "${inside} (${packed_size} bytes) is not the built ${built} (${built_size} bytes)")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK_FOLDER}")
message(STATUS "mardon-qrv-1.0.0-win64.zip: ${files}")
