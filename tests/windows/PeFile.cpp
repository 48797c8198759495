/*
 * Loads the whole file into memory and walks from the DOS header to the NT headers and the section
 * table, setting valid only once all of them have been read. The public queries then find a data
 * directory, map its relative virtual address to a file offset through the section list, and copy
 * the record out with read(). A failed mapping gives -1, which read() refuses, so the two calls
 * are chained with no check between them.
 */
#include "PeFile.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace mqrv::test
{
namespace
{
constexpr uint16_t optionalHeaderMagic64 = 0x20b;
constexpr size_t maximumNameLength = 4096;
} // namespace

PeFile::PeFile(const juce::File& file)
{
    if (!file.loadFileAsData(bytes))
        return;

    IMAGE_DOS_HEADER dos{};
    if (!read(0, &dos, sizeof dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0)
        return;

    IMAGE_NT_HEADERS64 nt{};
    if (!read(dos.e_lfanew, &nt, sizeof nt) || nt.Signature != IMAGE_NT_SIGNATURE ||
        nt.OptionalHeader.Magic != optionalHeaderMagic64)
        return;

    // Set before the section table is read: a file cut off inside that table keeps these values
    // while valid stays false.
    machineType = nt.FileHeader.Machine;
    fileCharacteristics = nt.FileHeader.Characteristics;
    subsystemType = nt.OptionalHeader.Subsystem;
    numDirectories = nt.OptionalHeader.NumberOfRvaAndSizes;
    directoriesOffset = dos.e_lfanew + static_cast<int64_t>(offsetof(IMAGE_NT_HEADERS64,
                                                                     OptionalHeader.DataDirectory));

    // The optional header's length comes from the file, not from the struct, since the section
    // table starts right after it.
    const auto sectionsOffset = dos.e_lfanew + static_cast<int64_t>(sizeof(uint32_t)) +
                                static_cast<int64_t>(sizeof(IMAGE_FILE_HEADER)) +
                                nt.FileHeader.SizeOfOptionalHeader;

    for (int i = 0; i < nt.FileHeader.NumberOfSections; ++i)
    {
        IMAGE_SECTION_HEADER header{};
        if (!read(sectionsOffset + i * static_cast<int64_t>(sizeof header), &header, sizeof header))
            return;

        sections.push_back({header.VirtualAddress, header.Misc.VirtualSize, header.PointerToRawData,
                            header.SizeOfRawData});
    }

    valid = true;
}

bool PeFile::read(int64_t offset, void* out, size_t size) const
{
    // The sign test must come first: -1 cast to unsigned, plus a size of 1, would wrap to 0 and
    // pass.
    if (offset < 0 || static_cast<uint64_t>(offset) + size > bytes.getSize())
        return false;

    std::memcpy(out, static_cast<const char*>(bytes.getData()) + offset, size);
    return true;
}

int64_t PeFile::offsetOf(uint32_t rva, size_t size) const
{
    for (const auto& section : sections)
    {
        const uint64_t start = section.address;
        // Memory past the raw data has no bytes in the file, and raw data may be padded past the
        // virtual size, so the smaller one counts. With address 0x1000 and file offset 0x400, rva
        // 0x1010 maps to 0x410.
        const uint64_t inFile = std::min(section.size, section.fileSize);

        if (rva >= start && rva - start + size <= inFile)
            return static_cast<int64_t>(section.fileOffset) + (rva - start);
    }

    return -1;
}

std::string PeFile::stringAt(uint32_t rva) const
{
    std::string text;
    char c = 0;

    for (uint32_t i = 0; i < maximumNameLength; ++i)
    {
        // Mapped one character at a time, so a name may end right at the end of its section's
        // data.
        if (!read(offsetOf(rva + i, 1), &c, 1) || c == 0)
            break;

        text += c;
    }

    return text;
}

bool PeFile::directory(int index, uint32_t& rva, uint32_t& size) const
{
    IMAGE_DATA_DIRECTORY entry{};

    // A negative index becomes a huge unsigned number and is refused here too.
    if (!valid || static_cast<uint32_t>(index) >= numDirectories ||
        !read(directoriesOffset + index * static_cast<int64_t>(sizeof entry), &entry, sizeof entry))
        return false;

    rva = entry.VirtualAddress;
    size = entry.Size;
    return rva != 0 && size != 0;
}

std::vector<std::string> PeFile::exportedNames() const
{
    std::vector<std::string> names;
    uint32_t rva = 0;
    uint32_t size = 0;
    IMAGE_EXPORT_DIRECTORY exports{};

    if (!directory(IMAGE_DIRECTORY_ENTRY_EXPORT, rva, size) ||
        !read(offsetOf(rva, sizeof exports), &exports, sizeof exports))
        return names;

    for (DWORD i = 0; i < exports.NumberOfNames; ++i)
    {
        uint32_t nameRva = 0;

        if (!read(offsetOf(exports.AddressOfNames + i * 4, 4), &nameRva, 4))
            break;

        names.push_back(stringAt(nameRva));
    }

    return names;
}

std::vector<std::string> PeFile::importedLibraries() const
{
    std::vector<std::string> names;
    uint32_t rva = 0;
    uint32_t size = 0;

    if (!directory(IMAGE_DIRECTORY_ENTRY_IMPORT, rva, size))
        return names;

    // Ends at the directory's size or at an entry without a name, whichever comes first. With
    // 20-byte descriptors, a size of 40 allows two passes, at offsets 0 and 20.
    for (uint32_t at = rva; at - rva + sizeof(IMAGE_IMPORT_DESCRIPTOR) <= size;
         at += sizeof(IMAGE_IMPORT_DESCRIPTOR))
    {
        IMAGE_IMPORT_DESCRIPTOR entry{};

        if (!read(offsetOf(at, sizeof entry), &entry, sizeof entry) || entry.Name == 0)
            break;

        names.push_back(stringAt(entry.Name));
    }

    return names;
}
} // namespace mqrv::test
