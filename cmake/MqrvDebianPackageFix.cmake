# Run by CPack after it built the Debian package, to finish it the way
# Debian's own tools (dh_strip, dh_md5sums) would:
# - takes out the maintainer scripts that CPack adds to call ldconfig for
#   every shared object right under a folder of /usr/lib: the plug-ins in
#   /usr/lib/vst are no libraries of the dynamic linker, and the package
#   needs no maintainer scripts;
# - removes the compiler's .comment section from the binaries, and writes the
#   file checksums again.
find_program(MQRV_OBJCOPY objcopy REQUIRED)

foreach(package ${CPACK_PACKAGE_FILES})
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()

    set(tree "${package}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb -R "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")

    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/usr/*")
    list(SORT files)
    set(sums "")

    foreach(relative ${files})
        file(READ "${tree}/${relative}" magic LIMIT 4 HEX)

        if(magic STREQUAL "7f454c46")
            execute_process(COMMAND ${MQRV_OBJCOPY} --remove-section=.comment "${tree}/${relative}"
                            COMMAND_ERROR_IS_FATAL ANY)
        endif()

        file(MD5 "${tree}/${relative}" sum)
        string(APPEND sums "${sum}  ${relative}\n")
    endforeach()

    file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")
    execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b "${tree}" "${package}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
endforeach()
