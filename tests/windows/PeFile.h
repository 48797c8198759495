#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mqrv::test
{
// The headers, export names and imported libraries of a 64-bit PE file, read
// from its bytes. Every read is bounds-checked: a damaged file reads as
// invalid or empty, never out of range.
class PeFile
{
  public:
    explicit PeFile(const juce::File& file);

    bool isValid() const { return valid; }
    uint16_t machine() const { return machineType; }
    uint16_t characteristics() const { return fileCharacteristics; }
    uint16_t subsystem() const { return subsystemType; }

    std::vector<std::string> exportedNames() const;
    std::vector<std::string> importedLibraries() const;

  private:
    struct Section
    {
        uint32_t address;
        uint32_t size;
        uint32_t fileOffset;
        uint32_t fileSize;
    };

    // The file offset of size bytes at a relative virtual address, or -1.
    int64_t offsetOf(uint32_t rva, size_t size) const;
    bool read(int64_t offset, void* out, size_t size) const;
    std::string stringAt(uint32_t rva) const;
    bool directory(int index, uint32_t& rva, uint32_t& size) const;

    juce::MemoryBlock bytes;
    std::vector<Section> sections;
    int64_t directoriesOffset = 0;
    uint32_t numDirectories = 0;
    uint16_t machineType = 0;
    uint16_t fileCharacteristics = 0;
    uint16_t subsystemType = 0;
    bool valid = false;
};
} // namespace mqrv::test
