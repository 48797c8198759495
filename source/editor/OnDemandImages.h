#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// A row of encoded images, each decoded the first time it is asked for,
// through the framework's image cache, keyed by the address of its bytes.
// Message thread only.
class OnDemandImages
{
  public:
    // An image's encoded bytes.
    struct Source
    {
        const void* data = nullptr;
        int size = 0;
    };

    using Sources = std::vector<Source>;

    explicit OnDemandImages(Sources encoded);

    // The decoded image, or an empty one where the bytes are missing, do not
    // decode, or the index is out of range.
    const juce::Image& get(size_t index);

  private:
    Sources sources;
    std::vector<juce::Image> images;
    std::vector<bool> asked;
    juce::Image none;
};
