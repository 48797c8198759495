# Strict warnings for the project's own sources; the framework's sources that
# a JUCE target compiles keep the compiler's defaults.
set(MQRV_WARNING_FLAGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wconversion -Wno-sign-conversion -Werror)

function(mqrv_strict_sources)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${MQRV_WARNING_FLAGS}")
endfunction()

# Sanitizer flags for a target, from MQRV_SANITIZE.
function(mqrv_sanitize target)
    if(MQRV_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=${MQRV_SANITIZE} -fno-omit-frame-pointer
            -fno-sanitize-recover=all)
        target_link_options(${target} PRIVATE -fsanitize=${MQRV_SANITIZE})

        # The VST2 interface passes its callbacks between host and plug-in as C
        # function pointers whose pointer-sized integer is long on one side and
        # long long on the other: the same call, but not the same C++ type.
        if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND MQRV_SANITIZE MATCHES "undefined")
            target_compile_options(${target} PRIVATE -fno-sanitize=function)
        endif()

        # Clang leaves the sanitizer runtime to the executable that loads a
        # plug-in, so the plug-in's own link must allow those symbols open.
        get_target_property(type ${target} TYPE)
        if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND type MATCHES "SHARED_LIBRARY|MODULE_LIBRARY")
            target_link_options(${target} PRIVATE -Wl,-z,undefs)
        endif()
    endif()
endfunction()

# The fuzzers' coverage reaches into the shared code.
function(mqrv_fuzz_coverage target)
    if(MQRV_FUZZ)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()
