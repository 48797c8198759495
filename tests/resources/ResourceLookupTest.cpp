/*
 * Tests the table of embedded resources: its order, its file names, and its lookups by identifier
 * and by pointer. Expected names are rebuilt from the position alone, and a local hash function
 * shows that the listed names do not collide, which matters because the lookup compares hashes.
 * Written-out cases pin the borders between the groups of names, while loops cover the whole list.
 */
#include "BinaryData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace
{
std::string frameIdentifier(const char* knob, int frame)
{
    // The longest name built here, knob_medium_256_png, has 19 characters and fits with its
    // terminator. Frames are padded to three digits, so 1 becomes 001.
    char name[32];
    std::snprintf(name, sizeof(name), "knob_%s_%03d_png", knob, frame);
    return name;
}

// The identifiers and file names in list order, built independently of the
// generated module.
std::string expectedIdentifier(int position)
{
    // Positions count from 0 but frames from 1: position 255 is medium frame 256, and position 256
    // is big frame 256 - 255 = 1.
    if (position < 256)
        return frameIdentifier("medium", position + 1);
    if (position < 512)
        return frameIdentifier("big", position - 255);
    return position == 512 ? "button_off_png" : "button_on_png";
}

std::string fileNameOf(std::string identifier)
{
    // Swaps the underscore before the three-letter ending for a dot: index 9 of the 13 characters
    // in button_on_png. The identifier needs at least four characters, or the unsigned subtraction
    // wraps.
    identifier.replace(identifier.size() - 4, 1, ".");
    return identifier;
}

// Multiplies by 31 and adds each byte, wrapping modulo 2^32. The cast to signed char gives bytes
// from 0x80 up the same negative value whether plain char is signed or not: 0xeb adds -21, not
// 235.
std::uint32_t nameHash(const char* name)
{
    std::uint32_t hash = 0;
    for (; *name != 0; ++name)
        hash = hash * 31u + static_cast<std::uint32_t>(
                                static_cast<std::int32_t>(static_cast<signed char>(*name)));
    return hash;
}

// Pins the local hash to fixed values, so that the check for distinct hashes below rests on a
// known function.
TEST(ResourceHash, MatchesTheReferenceValues)
{
    EXPECT_EQ(nameHash("button_on_png"), 1287889270u);
    EXPECT_EQ(nameHash("button_off_png"), 1046788940u);
    EXPECT_EQ(nameHash("knob_big_001_png"), 2721442451u);
}

TEST(ResourceList, HoldsTheEntriesInListOrder)
{
    // Fatal on a mismatch, because expectedIdentifier describes only positions 0 to 513.
    ASSERT_EQ(BinaryData::namedResourceListSize, 514);
    std::set<std::uint32_t> hashes;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        SCOPED_TRACE(i);
        // The expected side is a std::string, so this compares text and not addresses.
        EXPECT_EQ(BinaryData::namedResourceList[i], expectedIdentifier(i));
        EXPECT_EQ(BinaryData::originalFilenames[i], fileNameOf(expectedIdentifier(i)));
        hashes.insert(nameHash(BinaryData::namedResourceList[i]));
    }
    // The set drops duplicates, so a single collision would leave 513 hashes.
    EXPECT_EQ(hashes.size(), 514u) << "the lookup needs distinct hashes";
}

// A position with both its names written out, so that these checks do not depend on
// expectedIdentifier.
struct PositionCase
{
    int position;
    const char* identifier;
    const char* fileName;
};

class ResourceListPosition : public testing::TestWithParam<PositionCase>
{
};

TEST_P(ResourceListPosition, NamesTheEntry)
{
    const auto& c = GetParam();
    EXPECT_STREQ(BinaryData::namedResourceList[c.position], c.identifier);
    EXPECT_STREQ(BinaryData::originalFilenames[c.position], c.fileName);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, ResourceListPosition,
    testing::Values(PositionCase{0, "knob_medium_001_png", "knob_medium_001.png"},
                    PositionCase{255, "knob_medium_256_png", "knob_medium_256.png"},
                    PositionCase{256, "knob_big_001_png", "knob_big_001.png"},
                    PositionCase{511, "knob_big_256_png", "knob_big_256.png"},
                    PositionCase{512, "button_off_png", "button_off.png"},
                    PositionCase{513, "button_on_png", "button_on.png"}));

// One lookup with its expected result. The label becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct LookupCase
{
    const char* label;
    const char* name;
    const char* data; // null where nothing may match
    int size;
};

class ResourceLookup : public testing::TestWithParam<LookupCase>
{
};

// The two colliding names work by arithmetic on neighbouring bytes: "bu" and "cV" give 98 * 31 +
// 117 = 99 * 31 + 86 = 3155, and "ng" and "r\xeb" give 110 * 31 + 103 = 114 * 31 - 21 = 3513.
TEST_P(ResourceLookup, FindsOnlyByTheHashOfTheIdentifier)
{
    const auto& c = GetParam();
    // Starts at a value different from the misses' expected 0, so a lookup that finds nothing must
    // write the size to pass.
    int size = 12345;
    const char* data = BinaryData::getNamedResource(c.name, size);
    // Compares addresses: the lookup has to return the embedded array itself, not equal bytes
    // elsewhere.
    EXPECT_EQ(data, c.data);
    EXPECT_EQ(size, c.size);
}

// "cVtton_on_png" and "button_on_pr\xeb" are not identifiers but hash like
// "button_on_png" (the second only when bytes count as signed), so the lookup
// must return that entry: it compares hashes, not texts.
INSTANTIATE_TEST_SUITE_P(
    Names, ResourceLookup,
    testing::Values(LookupCase{"mediumFirst", "knob_medium_001_png",
                               BinaryData::knob_medium_001_png,
                               BinaryData::knob_medium_001_pngSize},
                    LookupCase{"mediumLast", "knob_medium_256_png", BinaryData::knob_medium_256_png,
                               BinaryData::knob_medium_256_pngSize},
                    LookupCase{"bigFirst", "knob_big_001_png", BinaryData::knob_big_001_png,
                               BinaryData::knob_big_001_pngSize},
                    LookupCase{"bigLast", "knob_big_256_png", BinaryData::knob_big_256_png,
                               BinaryData::knob_big_256_pngSize},
                    LookupCase{"buttonOff", "button_off_png", BinaryData::button_off_png,
                               BinaryData::button_off_pngSize},
                    LookupCase{"buttonOn", "button_on_png", BinaryData::button_on_png,
                               BinaryData::button_on_pngSize},
                    LookupCase{"sameHash", "cVtton_on_png", BinaryData::button_on_png,
                               BinaryData::button_on_pngSize},
                    LookupCase{"sameHashSignedByte", "button_on_pr\xeb", BinaryData::button_on_png,
                               BinaryData::button_on_pngSize},
                    LookupCase{"mediumFrame000", "knob_medium_000_png", nullptr, 0},
                    LookupCase{"mediumFrame257", "knob_medium_257_png", nullptr, 0},
                    LookupCase{"bigFrame000", "knob_big_000_png", nullptr, 0},
                    LookupCase{"bigFrame257", "knob_big_257_png", nullptr, 0},
                    LookupCase{"fileName", "knob_big_001.png", nullptr, 0},
                    LookupCase{"capitals", "KNOB_BIG_001_PNG", nullptr, 0},
                    LookupCase{"capitalFirst", "Button_on_png", nullptr, 0},
                    LookupCase{"trailingText", "knob_big_001_pngSize", nullptr, 0},
                    LookupCase{"empty", "", nullptr, 0}, LookupCase{"null", nullptr, nullptr, 0}),
    [](const testing::TestParamInfo<LookupCase>& param) { return std::string(param.param.label); });

TEST(ResourceLookup, FindsEveryListedEntryWithItsSize)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        SCOPED_TRACE(BinaryData::namedResourceList[i]);
        int size = 0;
        const char* data = BinaryData::getNamedResource(BinaryData::namedResourceList[i], size);
        // Fatal, because the signature check below reads through this pointer.
        ASSERT_NE(data, nullptr);
        EXPECT_GT(size, 8);
        // the returned bytes are a PNG file
        EXPECT_EQ(std::string(data + 1, 3), "PNG");
    }
}

TEST(ResourceOriginalFilename, MatchesOnlyTheListsOwnPointers)
{
    EXPECT_STREQ(BinaryData::getNamedResourceOriginalFilename(BinaryData::namedResourceList[256]),
                 "knob_big_001.png");
    EXPECT_STREQ(BinaryData::getNamedResourceOriginalFilename(BinaryData::namedResourceList[513]),
                 "button_on.png");

    // The same text at another address. The null expected for it shows that pointers are matched,
    // so a caller must pass an element of namedResourceList itself.
    const std::string copy = BinaryData::namedResourceList[256];
    EXPECT_EQ(BinaryData::getNamedResourceOriginalFilename(copy.c_str()), nullptr);
    EXPECT_EQ(BinaryData::getNamedResourceOriginalFilename("knob_big_001.png"), nullptr);
    EXPECT_EQ(BinaryData::getNamedResourceOriginalFilename(nullptr), nullptr);
}
} // namespace
