/*
 * Answers a batch of image requests from the shared cache and decodes the misses on helper threads
 * together with the calling thread. The misses form one work list whose atomic counter hands out
 * entries; only the calling thread touches the cache. The encoded bytes must stay in place during
 * the call, and their address serves as the cache key.
 */
#include "CachedImageLoader.h"

#include <atomic>
#include <memory>

namespace
{
juce::int64 cacheKeyOf(const void* data)
{
    return static_cast<juce::int64>(reinterpret_cast<juce::pointer_sized_int>(data));
}

// Decodes the entries of a shared work list until none is left.
class DecodeQueue
{
  public:
    DecodeQueue(const std::vector<CachedImageLoader::Source>& sourcesToDecode,
                std::vector<juce::Image>& results)
        : sources(sourcesToDecode), images(results)
    {
    }

    void decodeUntilEmpty()
    {
        // Each index goes to exactly one thread, so no two threads write the same result slot.
        // Relaxed order is enough for the counter, as the results are read only after the helpers
        // have exited.
        for (auto i = next.fetch_add(1, std::memory_order_relaxed); i < sources.size();
             i = next.fetch_add(1, std::memory_order_relaxed))
        {
            const auto& source = sources[i];
            images[i] = juce::ImageFileFormat::loadFrom(source.data, (size_t)source.size);
        }
    }

  private:
    const std::vector<CachedImageLoader::Source>& sources;
    std::vector<juce::Image>& images;
    std::atomic<size_t> next{0};
};

class DecodeThread : public juce::Thread
{
  public:
    explicit DecodeThread(DecodeQueue& queueToDrain)
        : juce::Thread("Image decoding"), queue(queueToDrain)
    {
    }

    void run() override { queue.decodeUntilEmpty(); }

  private:
    DecodeQueue& queue;
};
} // namespace

int CachedImageLoader::numDecodeThreads(size_t numImages)
{
    // Enough threads to open the first editor quickly, without taking every
    // core of a busy machine.
    constexpr size_t maxDecodeThreads = 12;
    constexpr size_t imagesPerThread = 16;
    const auto wanted = numImages / imagesPerThread;
    const auto available = (size_t)juce::jmax(1, juce::SystemStats::getNumCpus());
    // One is taken off because the calling thread decodes too. On 8 cores, 100 misses give 100 /
    // 16 = 6 helpers, and 15 misses give none.
    return (int)juce::jlimit((size_t)0, juce::jmin(available, maxDecodeThreads) - 1, wanted);
}

std::vector<juce::Image> CachedImageLoader::load(const std::vector<Source>& sources)
{
    std::vector<juce::Image> images(sources.size());
    std::vector<Source> missing;
    std::vector<size_t> missingIndex;

    for (size_t i = 0; i < sources.size(); ++i)
    {
        const auto& source = sources[i];

        if (source.data == nullptr || source.size <= 0)
            continue;

        images[i] = juce::ImageCache::getFromHashCode(cacheKeyOf(source.data));

        if (images[i].isNull())
        {
            missing.push_back(source);
            // Runs parallel to missing and leads each decoded image back to its place in the
            // result.
            missingIndex.push_back(i);
        }
    }

    if (missing.empty())
        return images;

    std::vector<juce::Image> decoded(missing.size());
    DecodeQueue queue(missing, decoded);
    std::vector<std::unique_ptr<DecodeThread>> helpers;

    for (int t = 0; t < numDecodeThreads(missing.size()); ++t)
    {
        helpers.push_back(std::make_unique<DecodeThread>(queue));
        helpers.back()->startThread();
    }

    queue.decodeUntilEmpty();

    // The helpers use the queue and the lists on this stack frame, so the wait has no time limit.
    for (auto& helper : helpers)
        helper->waitForThreadToExit(-1);

    for (size_t k = 0; k < missing.size(); ++k)
    {
        // An address listed twice in one batch keeps the first decoded image.
        const auto key = cacheKeyOf(missing[k].data);
        auto cached = juce::ImageCache::getFromHashCode(key);

        if (cached.isValid())
        {
            images[missingIndex[k]] = cached;
            continue;
        }

        juce::ImageCache::addImageToCache(decoded[k], key);
        images[missingIndex[k]] = decoded[k];
    }

    return images;
}
