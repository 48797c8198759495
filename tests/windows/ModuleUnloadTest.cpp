// Hosts load a plug-in, make an instance, remove it and unload the DLL again,
// often several times while they scan. Runs in a process of its own, so that
// nothing else holds the DLLs.
#include "PluginLibrary.h"
#include "Vst3Factory.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
// Only the parts of the VST2 effect record used here.
struct Effect
{
    int32_t magic;
    intptr_t (*dispatcher)(Effect*, int32_t, int32_t, intptr_t, void*, float);
};

intptr_t hostCallback(Effect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    constexpr int32_t audioMasterVersion = 1;
    return opcode == audioMasterVersion ? 2400 : 0;
}

using Vst2Entry = Effect* (*)(intptr_t (*)(Effect*, int32_t, int32_t, intptr_t, void*, float));

// The audio processor component's class and the component interface, in the
// COM byte order of Windows.
const char componentClass[] = "\x01\xEF\xCD\xAB\x82\x91\xEB\xFA\x4D\x44\x4E\x00\x4D\x51\x52\x56";
const char componentInterface[] =
    "\x31\xFF\x31\xE8\xD5\xF2\x01\x43\x92\x8E\xBB\xEE\x25\x69\x78\x02";

constexpr int cycles = 3;

bool isLoaded(const char* path)
{
    std::wstring widePath;

    for (const char* c = path; *c != 0; ++c)
        widePath += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));

    return GetModuleHandleW(widePath.c_str()) != nullptr;
}

TEST(ModuleUnload, Vst2LibraryUnloadsAfterEachInstance)
{
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        SCOPED_TRACE(cycle);
        {
            const mqrv::test::PluginLibrary library(MQRV_VST2_LIBRARY);
            ASSERT_TRUE(library.isOpen()) << library.error();
            auto entry = library.find<Vst2Entry>("VSTPluginMain");
            ASSERT_NE(entry, nullptr);

            auto* effect = entry(hostCallback);
            ASSERT_NE(effect, nullptr);
            EXPECT_EQ(effect->magic, 0x56737450);
            effect->dispatcher(effect, 0, 0, 0, nullptr, 0.0f); // open
            effect->dispatcher(effect, 1, 0, 0, nullptr, 0.0f); // close

            ASSERT_TRUE(FreeLibrary(static_cast<HMODULE>(library.nativeHandle())));
        }

        EXPECT_FALSE(isLoaded(MQRV_VST2_LIBRARY));
    }
}

TEST(ModuleUnload, Vst3LibraryUnloadsAfterEachInstance)
{
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        SCOPED_TRACE(cycle);
        {
            const mqrv::test::PluginLibrary library(MQRV_VST3_LIBRARY);
            ASSERT_TRUE(library.isOpen()) << library.error();
            auto initDll = library.find<bool (*)()>("InitDll");
            auto exitDll = library.find<bool (*)()>("ExitDll");
            auto getFactory = library.find<vst3::IPluginFactory* (*)()>("GetPluginFactory");
            ASSERT_NE(initDll, nullptr);
            ASSERT_NE(exitDll, nullptr);
            ASSERT_NE(getFactory, nullptr);
            ASSERT_TRUE(initDll());

            auto* factory = getFactory();
            ASSERT_NE(factory, nullptr);

            void* object = nullptr;
            EXPECT_EQ(factory->createInstance(componentClass, componentInterface, &object), 0);
            ASSERT_NE(object, nullptr);
            static_cast<vst3::FUnknown*>(object)->release();
            factory->release();

            EXPECT_TRUE(exitDll());
            ASSERT_TRUE(FreeLibrary(static_cast<HMODULE>(library.nativeHandle())));
        }

        EXPECT_FALSE(isLoaded(MQRV_VST3_LIBRARY));
    }
}
} // namespace
