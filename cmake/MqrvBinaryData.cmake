# mqrv_add_binary_data(<target> NAMESPACE <ns> HEADER_NAME <header> SOURCES <file>...)
#
# A static library with the framework's binary-resource interface: for each
# file a data pointer named after the file (with "." and other non-identifier
# characters as "_") and its size constant, the name and file-name lists in
# the order given, getNamedResource with its hash lookup and
# getNamedResourceOriginalFilename. The bytes go in through the assembler's
# .incbin, so compiling costs next to nothing whatever the size of the files.

function(mqrv_add_binary_data target)
    cmake_parse_arguments(ARG "" "NAMESPACE;HEADER_NAME" "SOURCES" ${ARGN})
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target})
    file(MAKE_DIRECTORY ${folder})

    # A changed file changes its size constant: configure again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_SOURCES})

    set(declarations "")
    set(definitions "")
    set(assembly "")
    set(names "")
    set(fileNames "")
    set(cases "")
    set(index 0)
    foreach(path IN LISTS ARG_SOURCES)
        if(NOT EXISTS ${path})
            message(FATAL_ERROR "mqrv_add_binary_data: ${path} does not exist")
        endif()
        get_filename_component(fileName ${path} NAME)
        string(MAKE_C_IDENTIFIER "${fileName}" identifier)
        file(SIZE ${path} size)
        set(symbol "${target}_data_${index}")
        string(APPEND declarations
            "    extern const char* const ${identifier};\n"
            "    const int ${identifier}Size = ${size};\n\n")
        string(APPEND assembly
            "    \".balign 16\\n\"\n"
            "    MQRV_SYMBOL(${symbol})\n"
            "    \".incbin \\\"${path}\\\"\\n\"\n"
            "    \".byte 0\\n\"\n")
        string(APPEND definitions
            "extern \"C\" const char ${symbol}[];\n"
            "const char* const ${ARG_NAMESPACE}::${identifier} = ${symbol};\n")
        string(APPEND names "    \"${identifier}\",\n")
        string(APPEND fileNames "    \"${fileName}\",\n")
        string(APPEND cases
            "        case nameHash(\"${identifier}\"):\n"
            "            dataSizeInBytes = ${identifier}Size;\n"
            "            return ${identifier};\n")
        math(EXPR index "${index} + 1")
    endforeach()

    set(header ${folder}/${ARG_HEADER_NAME})
    set(source ${folder}/${target}.cpp)
    set(dataSource ${folder}/${target}Data.cpp)
    file(WRITE ${header}.new
"// Generated from the resource files by mqrv_add_binary_data; do not edit.
#pragma once

namespace ${ARG_NAMESPACE}
{
${declarations}    // Number of entries in namedResourceList and originalFilenames.
    const int namedResourceListSize = ${index};

    // The entries' identifiers, in list order.
    extern const char* namedResourceList[];

    // The entries' source file names, parallel to namedResourceList.
    extern const char* originalFilenames[];

    // The data of the entry whose identifier has the name's hash, with its
    // size; null and 0 when none has it.
    const char* getNamedResource(const char* resourceNameUTF8, int& dataSizeInBytes);

    // The source file name of the entry whose identifier is this very
    // pointer from namedResourceList; null for any other pointer.
    const char* getNamedResourceOriginalFilename(const char* resourceNameUTF8);
} // namespace ${ARG_NAMESPACE}
")
    file(WRITE ${source}.new
"// Generated from the resource files by mqrv_add_binary_data; do not edit.
#include \"${ARG_HEADER_NAME}\"

#include <cstdint>

${definitions}
namespace ${ARG_NAMESPACE}
{
const char* namedResourceList[] = {
${names}};

const char* originalFilenames[] = {
${fileNames}};

namespace
{
// hash = hash * 31 + byte over the name, each byte taken as signed, modulo 2^32.
constexpr std::uint32_t nameHash(const char* name)
{
    std::uint32_t hash = 0;
    for (; *name != 0; ++name)
        hash = hash * 31u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*name)));
    return hash;
}
} // namespace

const char* getNamedResource(const char* resourceNameUTF8, int& dataSizeInBytes)
{
    if (resourceNameUTF8 != nullptr && *resourceNameUTF8 != 0)
    {
        switch (nameHash(resourceNameUTF8))
        {
${cases}        default:
            break;
        }
    }
    dataSizeInBytes = 0;
    return nullptr;
}

const char* getNamedResourceOriginalFilename(const char* resourceNameUTF8)
{
    for (int i = 0; i < namedResourceListSize; ++i)
        if (namedResourceList[i] == resourceNameUTF8)
            return originalFilenames[i];
    return nullptr;
}
} // namespace ${ARG_NAMESPACE}
")
    file(WRITE ${dataSource}.new
"// Generated from the resource files by mqrv_add_binary_data; do not edit.
// The files' bytes, each followed by a zero byte, in read-only data. This
// unit holds nothing else, so the section it leaves the assembler in does
// not matter.
#if defined(_WIN32)
#define MQRV_DATA_SECTION \".section .rdata,\\\"dr\\\"\\n\"
#define MQRV_SYMBOL(name) \".globl \" #name \"\\n\" #name \":\\n\"
#else
#define MQRV_DATA_SECTION \".section .rodata\\n\"
#define MQRV_SYMBOL(name) \".globl \" #name \"\\n.hidden \" #name \"\\n\" #name \":\\n\"
#endif

__asm__(MQRV_DATA_SECTION
${assembly});
")
    file(COPY_FILE ${header}.new ${header} ONLY_IF_DIFFERENT)
    file(COPY_FILE ${source}.new ${source} ONLY_IF_DIFFERENT)
    file(COPY_FILE ${dataSource}.new ${dataSource} ONLY_IF_DIFFERENT)
    file(REMOVE ${header}.new ${source}.new ${dataSource}.new)

    add_library(${target} STATIC ${source} ${dataSource} ${header})
    # The assembler reads the files: rebuild when one changes.
    set_source_files_properties(${dataSource} PROPERTIES OBJECT_DEPENDS "${ARG_SOURCES}")
    target_include_directories(${target} PUBLIC ${folder})
    target_compile_features(${target} PRIVATE cxx_std_17)
    mqrv_strict_sources(${source} ${dataSource})
endfunction()
