/*
 * Decodes an image on first request and keeps the result for later calls.
 */
#include "OnDemandImages.h"

// The sizes come from sources, since encoded has been moved from, so sources must stay declared
// first.
OnDemandImages::OnDemandImages(Sources encoded)
    : sources(std::move(encoded)), images(sources.size()), asked(sources.size(), false)
{
}

const juce::Image& OnDemandImages::get(size_t index)
{
    if (index >= sources.size())
        return none;

    if (!asked[index])
    {
        // Set before decoding, so an image that fails is not tried again.
        asked[index] = true;
        const auto& source = sources[index];

        if (source.data != nullptr && source.size > 0)
            images[index] = juce::ImageCache::getFromMemory(source.data, source.size);
    }

    return images[index];
}
