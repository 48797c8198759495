/*
 * Narrows the LV2 path that lilv receives to the one folder named by a live Scope. The linker
 * sends calls of lilv_world_set_option to the wrapper at the end, which filters the path through
 * confine and hands the result to the real function. Scope and confine share one string under a
 * lock.
 */
#include "Lv2SearchPath.h"

#include <cstring>

namespace mqrv::host
{
namespace
{
juce::CriticalSection allowedLock;
// Empty while no scope is open, and then confine keeps nothing. A scope's end clears it instead of
// restoring an earlier folder, which is why scopes cannot nest.
juce::String allowedFolder;

// Lets "/a/b/" and "/a/b" compare as equal. The length check keeps the root folder "/" from
// becoming empty.
juce::String withoutTrailingSlash(juce::String folder)
{
    while (folder.length() > 1 && folder.endsWithChar('/'))
        folder = folder.dropLastCharacters(1);

    return folder;
}
} // namespace

Lv2SearchPath::Scope::Scope(const juce::File& folder)
{
    const juce::ScopedLock hold(allowedLock);
    allowedFolder = withoutTrailingSlash(folder.getFullPathName());
}

Lv2SearchPath::Scope::~Scope()
{
    const juce::ScopedLock hold(allowedLock);
    allowedFolder.clear();
}

juce::String Lv2SearchPath::confine(const juce::String& requested)
{
    const juce::ScopedLock hold(allowedLock);

    juce::StringArray kept;

    // Folders are compared without their trailing slashes but kept as they were written: with
    // "/a/b" allowed, "/usr/lib/lv2:/a/b/" gives "/a/b/". A subfolder such as "/a/b/c" does not
    // match.
    for (const auto& folder : juce::StringArray::fromTokens(requested, ":", {}))
        if (allowedFolder.isNotEmpty() && withoutTrailingSlash(folder) == allowedFolder)
            kept.add(folder);

    return kept.joinIntoString(":");
}
} // namespace mqrv::host

#if JUCE_PLUGINHOST_LV2
// The framework's copy of lilv, compiled into this library; its declarations
// need the framework's LV2 include folders, so the few calls used here are
// declared as lilv declares them.
extern "C"
{
    struct LilvWorldImpl;
    struct LilvNodeImpl;

    void __real_lilv_world_set_option(LilvWorldImpl* world, const char* uri,
                                      const LilvNodeImpl* value);
    void __wrap_lilv_world_set_option(LilvWorldImpl* world, const char* uri,
                                      const LilvNodeImpl* value);
    LilvNodeImpl* lilv_new_string(LilvWorldImpl* world, const char* text);
    bool lilv_node_is_string(const LilvNodeImpl* value);
    const char* lilv_node_as_string(const LilvNodeImpl* value);
    void lilv_node_free(LilvNodeImpl* value);
}

void __wrap_lilv_world_set_option(LilvWorldImpl* world, const char* uri, const LilvNodeImpl* value)
{
    static constexpr const char* lv2PathOption = "http://drobilla.net/ns/lilv#lv2-path";

    // Other options, and values that hold no string, pass through unchanged.
    if (std::strcmp(uri, lv2PathOption) != 0 || value == nullptr || !lilv_node_is_string(value))
    {
        __real_lilv_world_set_option(world, uri, value);
        return;
    }

    const auto confined =
        mqrv::host::Lv2SearchPath::confine(juce::String::fromUTF8(lilv_node_as_string(value)));
    // The caller's node is left as it is; the replacement is made here and so is freed here, after
    // the real call has used it.
    auto* path = lilv_new_string(world, confined.toRawUTF8());
    __real_lilv_world_set_option(world, uri, path);
    lilv_node_free(path);
}
#endif
