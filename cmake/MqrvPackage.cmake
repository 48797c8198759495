# The packages that `cmake --build <build> --target package` makes: on Linux a
# Debian package that installs into the system's plug-in folders, for Windows
# a zip with the two DLLs in the folders Windows hosts scan.

# Compresses a file the way Debian's tools do (no name, no time stamp), at
# build time.
function(mqrv_gzip input output)
    get_filename_component(name "${output}" NAME)
    add_custom_command(OUTPUT "${output}"
        COMMAND gzip -9nc "${input}" > "${output}"
        DEPENDS "${input}"
        VERBATIM)
    add_custom_target("mqrv_gzip_${name}" ALL DEPENDS "${output}")
endfunction()

set(CPACK_PACKAGE_NAME ${MQRV_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "${MQRV_COMPANY_NAME}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "gate plug-in whose instances take turns on hits")
set(CPACK_PACKAGE_HOMEPAGE_URL "${MQRV_COMPANY_WEBSITE}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME "${MQRV_PACKAGE_NAME}-${PROJECT_VERSION}-win64")
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
    # The Windows DLLs are linked without symbols; the Linux files are
    # stripped as they go into the package.
    set(CPACK_STRIP_FILES ON)
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX ${MQRV_SYSTEM_PREFIX})
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
    set(CPACK_DEBIAN_PACKAGE_SECTION sound)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MQRV_COMPANY_NAME} <info@mardon.com>")
    # The dependencies come from the libraries the binaries link.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
        "Mardon QRV is a gate for digital audio workstations, as VST3, VST2 and LV2\n"
        "plug-ins. Each instance multiplies its stereo input by an Attack-Hold-Decay\n"
        "envelope and stays silent in between. Several instances in one host form\n"
        "the numbered devices of a group: each hit opens the group's open device and\n"
        "hands the group on to the next one, so that successive hits come out of\n"
        "successive devices, each on its own bus.\n"
        "\n"
        "The package also holds qrv-render, which runs a sound through a group of\n"
        "devices without a host.")
    string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
    set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/MqrvDebianPackageFix.cmake)

    # Debian's hardening flags (dpkg-buildflags) for the optimised builds
    # that the package takes its files from.
    if(NOT MQRV_SANITIZE)
        set(optimised "$<NOT:$<CONFIG:Debug>>")
        add_compile_options("$<${optimised}:-D_FORTIFY_SOURCE=2>" -fstack-protector-strong)
        add_link_options(-Wl,-z,relro -Wl,-z,now)
    endif()

    set(MQRV_DOC_FOLDER share/doc/${MQRV_PACKAGE_NAME})
    install(FILES ${PROJECT_SOURCE_DIR}/plugin/linux/copyright DESTINATION ${MQRV_DOC_FOLDER})
    install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${MQRV_DOC_FOLDER})
    mqrv_gzip(${PROJECT_SOURCE_DIR}/plugin/linux/changelog ${CMAKE_BINARY_DIR}/changelog.gz)
endif()

include(CPack)
