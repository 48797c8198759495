#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Fetches images from the framework's image cache, keyed by the address of
// their encoded bytes exactly as juce::ImageCache::getFromMemory keys them.
// Images not yet cached are decoded on several threads at once and then added
// to the cache, so the result is the same as one getFromMemory call per entry.
class CachedImageLoader
{
  public:
    struct Source
    {
        const void* data = nullptr;
        int size = 0;
    };

    // One image per source, in the same order; an empty image where the bytes
    // are missing or do not decode.
    static std::vector<juce::Image> load(const std::vector<Source>& sources);

  private:
    static int numDecodeThreads(size_t numImages);
};
