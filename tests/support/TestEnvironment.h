#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace mqrv::test
{
// Points HOME and XDG_CONFIG_HOME at a fresh folder for this process, and
// removes the folder with everything in it when the process exits.
inline std::string useTemporaryHome()
{
    static std::string home = []
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/mqrv-home-XXXXXX";
        char* made = mkdtemp(pattern.data());
        std::string folder = made != nullptr ? made : "/tmp";
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);

        if (made != nullptr)
        {
            static const pid_t owner = getpid();
            static const std::string madeFolder = folder;
            // Only the process that made the folder removes it: a forked
            // child that exits leaves it to its parent.
            std::atexit(
                []
                {
                    if (getpid() == owner)
                    {
                        std::error_code ignored;
                        std::filesystem::remove_all(madeFolder, ignored);
                    }
                });
        }
        return folder;
    }();
    return home;
}
} // namespace mqrv::test
