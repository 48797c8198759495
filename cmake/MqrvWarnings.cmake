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
    endif()
endfunction()

# The fuzzers' coverage reaches into the shared code.
function(mqrv_fuzz_coverage target)
    if(MQRV_FUZZ)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()
