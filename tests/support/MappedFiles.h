#pragma once

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace mqrv::test
{
// The files mapped into this process, from /proc/self/maps: every shared
// library that the process has loaded, by the path it was loaded from.
inline std::set<std::string> mappedFiles()
{
    std::set<std::string> files;
    std::ifstream maps("/proc/self/maps");

    for (std::string line; std::getline(maps, line);)
    {
        // address perms offset device inode path
        std::istringstream fields(line);
        std::string address, perms, offset, device, inode;
        fields >> address >> perms >> offset >> device >> inode;

        std::string path;
        std::getline(fields >> std::ws, path);

        if (!path.empty() && path.front() == '/')
            files.insert(path);
    }

    return files;
}
} // namespace mqrv::test
