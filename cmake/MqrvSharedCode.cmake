# mqrv_use_shared_code(<target>): builds <target> on the plug-in's shared code,
# with the framework's headers and definitions that the shared code was
# compiled with, for the tests and benchmarks that call it directly.
function(mqrv_use_shared_code target)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:MardonQrv,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:MardonQrv,COMPILE_DEFINITIONS>)
    target_link_libraries(${target} PRIVATE MardonQrv)
endfunction()
