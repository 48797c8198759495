#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace mqrv::test
{
// Points HOME and XDG_CONFIG_HOME at a fresh folder for this process.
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
        return folder;
    }();
    return home;
}
} // namespace mqrv::test
