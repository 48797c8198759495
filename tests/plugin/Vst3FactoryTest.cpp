// The VST3 bundle's library through its raw exports, with the factory's
// interfaces declared here from the VST3 interface itself.
#include "Vst3Factory.h"
#include "PluginLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace vst3;

// Picks one byte per shift, in the order listed: 0xABCDEF01 with {24, 16, 8, 0} gives ab cd ef 01,
// and with {0, 8, 16, 24} gives 01 ef cd ab.
std::string bytesOf(uint32_t word, std::initializer_list<int> shifts)
{
    std::string bytes;

    for (auto shift : shifts)
        bytes += static_cast<char>((word >> shift) & 0xff);

    return bytes;
}

// The VST3 interface's byte order of an identifier's four words: COM's on
// Windows (the first word least significant byte first, the second in the
// order of two 16-bit halves, each least significant byte first), and most
// significant byte first each elsewhere.
std::string identifierBytes(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4)
{
#ifdef _WIN32
    // For the second word, 0x9182FAEB becomes 82 91 eb fa: the high half comes first, with the
    // bytes swapped inside each half.
    return bytesOf(w1, {0, 8, 16, 24}) + bytesOf(w2, {16, 24, 0, 8}) + bytesOf(w3, {24, 16, 8, 0}) +
           bytesOf(w4, {24, 16, 8, 0});
#else
    return bytesOf(w1, {24, 16, 8, 0}) + bytesOf(w2, {24, 16, 8, 0}) + bytesOf(w3, {24, 16, 8, 0}) +
           bytesOf(w4, {24, 16, 8, 0});
#endif
}

// The module's own start and end: InitDll and ExitDll on Windows,
// ModuleEntry and ModuleExit elsewhere.
bool enterModule(const mqrv::test::PluginLibrary& library)
{
#ifdef _WIN32
    auto initDll = library.find<bool (*)()>("InitDll");
    return initDll != nullptr && initDll();
#else
    auto moduleEntry = library.find<bool (*)(void*)>("ModuleEntry");
    // ModuleEntry takes the loaded library's native handle, unlike InitDll. A missing export
    // counts as a failed start.
    return moduleEntry != nullptr && moduleEntry(library.nativeHandle());
#endif
}

// A missing exit export returns false, just like an exit that reports failure.
bool exitModule(const mqrv::test::PluginLibrary& library)
{
#ifdef _WIN32
    auto exitDll = library.find<bool (*)()>("ExitDll");
    return exitDll != nullptr && exitDll();
#else
    auto moduleExit = library.find<bool (*)()>("ModuleExit");
    return moduleExit != nullptr && moduleExit();
#endif
}

std::string hex(const char* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;

    for (size_t i = 0; i < size; ++i)
    {
        // Plain char may be signed, so a byte such as 0xAB would otherwise turn negative and index
        // outside the digits.
        const auto byte = static_cast<unsigned char>(data[i]);
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }

    return text;
}

std::string hex(const std::string& bytes)
{
    return hex(bytes.data(), bytes.size());
}

// The order is fixed: open the library, enter the module, then ask for the factory. TearDown goes
// the other way, releasing the factory before leaving the module. Tests release every further
// reference they obtain, so that none outlives the module's exit.
class Vst3Factory : public testing::Test
{
  protected:
    void SetUp() override
    {
        library = std::make_unique<mqrv::test::PluginLibrary>(MQRV_VST3_LIBRARY);
        ASSERT_TRUE(library->isOpen()) << library->error();

        getFactory = library->find<IPluginFactory* (*)()>("GetPluginFactory");
        ASSERT_NE(getFactory, nullptr);
        ASSERT_TRUE(enterModule(*library));

        factory = getFactory();
        ASSERT_NE(factory, nullptr);
    }

    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when the factory may still be null.
        if (factory != nullptr)
            factory->release();

        if (library != nullptr && library->isOpen())
        {
            EXPECT_TRUE(exitModule(*library));
        }
    }

    std::unique_ptr<mqrv::test::PluginLibrary> library;
    IPluginFactory* (*getFactory)() = nullptr;
    IPluginFactory* factory = nullptr;
};

TEST_F(Vst3Factory, SecondCallReturnsTheSameFactory)
{
    auto* again = getFactory();
    EXPECT_EQ(again, factory);
    // Each call to GetPluginFactory hands the caller a reference, even to the same object. This
    // one balances the second call, and TearDown balances the first.
    again->release();
}

TEST_F(Vst3Factory, DescribesTheMaker)
{
    PFactoryInfo info;
    // Clearing the record first makes a field the factory leaves unwritten read as empty or zero.
    std::memset(&info, 0, sizeof(info));
    const tresult result = factory->getFactoryInfo(&info);
    ASSERT_EQ(result, kResultOk);

    EXPECT_STREQ(info.vendor, "Mardon Dot Com");
    EXPECT_STREQ(info.url, "https://www.mardon.com");
    EXPECT_STREQ(info.email, "");
    EXPECT_EQ(info.flags, 16);
}

struct ClassCase
{
    const char* category;
    std::string identifier;
};

// Position matters: index 0 must be the component and index 1 the controller. Both the basic and
// the extended class records are checked against the same identifiers.
TEST_F(Vst3Factory, ListsTheComponentThenTheController)
{
    const std::vector<ClassCase> expected{
        {"Audio Module Class", identifierBytes(0xABCDEF01, 0x9182FAEB, 0x4D444E00, 0x4D515256)},
        {"Component Controller Class",
         identifierBytes(0xABCDEF01, 0x1234ABCD, 0x4D444E00, 0x4D515256)},
    };

    ASSERT_EQ(factory->countClasses(), 2);

    void* object = nullptr;
    TUID factory2Id;
    const auto factory2Bytes = identifierBytes(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    // The four words give exactly 16 bytes, which fill the TUID. It is raw data with no
    // terminating zero.
    std::copy(factory2Bytes.begin(), factory2Bytes.end(), factory2Id);
    // A successful query adds a reference, released at the end of the test. The cast below is
    // valid only because the pointer is for the interface just asked for.
    ASSERT_EQ(factory->queryInterface(factory2Id, &object), kResultOk);
    auto* factory2 = static_cast<IPluginFactory2*>(object);

    for (int32_t index = 0; index < 2; ++index)
    {
        SCOPED_TRACE(index);
        const auto& wanted = expected[static_cast<size_t>(index)];

        PClassInfo info;
        std::memset(&info, 0, sizeof(info));
        ASSERT_EQ(factory->getClassInfo(index, &info), kResultOk);
        // Compared as hex over the full size, because an identifier can contain zero bytes, as
        // 0x4D444E00 does, and a C string comparison would stop there.
        EXPECT_EQ(hex(info.cid, sizeof(info.cid)), hex(wanted.identifier));
        EXPECT_STREQ(info.category, wanted.category);
        EXPECT_STREQ(info.name, "Mardon QRV");
        EXPECT_EQ(info.cardinality, 0x7FFFFFFF);

        PClassInfo2 info2;
        std::memset(&info2, 0, sizeof(info2));
        ASSERT_EQ(factory2->getClassInfo2(index, &info2), kResultOk);
        EXPECT_EQ(hex(info2.cid, sizeof(info2.cid)), hex(wanted.identifier));
        EXPECT_EQ(info2.classFlags, 0u);
        EXPECT_STREQ(info2.subCategories, "Fx");
        EXPECT_STREQ(info2.vendor, "Mardon Dot Com");
        EXPECT_STREQ(info2.version, "1.0.0");
        EXPECT_STREQ(info2.sdkVersion, "VST 3.7.2");
    }

    factory2->release();
}
} // namespace

namespace
{
// Creates the component by its class identifier, then asks that object for the private interface.
// The two identifiers differ in their first two words only.
TEST_F(Vst3Factory, ComponentAnswersTheFrameworksPrivateProcessorInterface)
{
    const auto component = identifierBytes(0xABCDEF01, 0x9182FAEB, 0x4D444E00, 0x4D515256);
    const auto componentInterface = identifierBytes(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
    const auto privateInterface = identifierBytes(0x0101ABAB, 0xABCDEF01, 0x4D444E00, 0x4D515256);

    void* object = nullptr;
    // createInstance takes both identifiers as plain character pointers, so the strings' bytes are
    // passed directly. queryInterface below takes a TUID, hence the copy.
    ASSERT_EQ(factory->createInstance(component.data(), componentInterface.data(), &object),
              kResultOk);
    ASSERT_NE(object, nullptr);
    auto* instance = static_cast<FUnknown*>(object);

    TUID wanted;
    std::copy(privateInterface.begin(), privateInterface.end(), wanted);
    void* processor = nullptr;
    // EXPECT rather than ASSERT, so that a refused query still reaches the release of the
    // instance.
    EXPECT_EQ(instance->queryInterface(wanted, &processor), kResultOk);
    EXPECT_NE(processor, nullptr);

    if (processor != nullptr)
        static_cast<FUnknown*>(processor)->release();

    // Released here so that the component is let go before TearDown releases the factory and
    // leaves the module.
    instance->release();
}
} // namespace
