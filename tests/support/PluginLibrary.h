#pragma once

#include <algorithm>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace mqrv::test
{
// A built plug-in library opened for its exports: dlopen on Linux, LoadLibraryW
// on Windows. It stays loaded: the framework's threads live in it.
class PluginLibrary
{
  public:
    explicit PluginLibrary(const char* path)
    {
#ifdef _WIN32
        const int length = MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
        std::wstring widePath(static_cast<size_t>(length > 0 ? length : 1), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, path, -1, widePath.data(), length);
        // The loader wants backslashes.
        std::replace(widePath.begin(), widePath.end(), L'/', L'\\');
        handle = LoadLibraryW(widePath.c_str());

        if (handle == nullptr)
            failure = "LoadLibraryW failed with error " + std::to_string(GetLastError());
#else
        handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
        {
            const char* reason = dlerror();
            failure = reason != nullptr ? reason : "dlopen failed";
        }
#endif
    }

    bool isOpen() const
    {
        return handle != nullptr;
    }
    const std::string& error() const
    {
        return failure;
    }
    void* nativeHandle() const
    {
        return reinterpret_cast<void*>(handle);
    }

    // The exported function of that name, or null.
    template <typename Function> Function find(const char* name) const
    {
        if (handle == nullptr)
            return nullptr;

#ifdef _WIN32
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name)));
#else
        return reinterpret_cast<Function>(dlsym(handle, name));
#endif
    }

  private:
#ifdef _WIN32
    HMODULE handle = nullptr;
#else
    void* handle = nullptr;
#endif
    std::string failure;
};
} // namespace mqrv::test
