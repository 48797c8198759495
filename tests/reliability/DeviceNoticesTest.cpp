// A device deleted while the message thread is inside its notice: the delete
// waits for the handler, and nothing touches the freed device. The handler is
// held inside the host's listener until the delete has begun.

#include "MardonQrvAudioProcessor.h"
#include "MessageThread.h"
#include "StateChunk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

bool waitFor(const std::function<bool()>& condition)
{
    const auto end = Clock::now() + std::chrono::seconds(10);

    while (!condition())
    {
        if (Clock::now() > end)
            return false;

        std::this_thread::yield();
    }

    return true;
}

// The host's listener: holds the latency report until released.
class HeldHost : public juce::AudioProcessorListener
{
  public:
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (!details.latencyChanged)
            return;

        entered = true;
        waitFor([this] { return released.load(); });
        left = true;
    }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}

    std::atomic<bool> entered{false};
    std::atomic<bool> released{false};
    std::atomic<bool> left{false};
};

constexpr int lookahead10ms = 2;

struct PostCase
{
    const char* name;
    // Off the message thread: makes the device post a notice that reports a
    // new latency.
    std::function<void(MardonQrvAudioProcessor&)> post;
};

[[maybe_unused]] void PrintTo(const PostCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeleteDuringNotice : public testing::TestWithParam<PostCase>
{
};

TEST_P(DeleteDuringNotice, DeleteWaitsForTheRunningHandler)
{
    juce::DeletedAtShutdown::deleteAll();
    {
        // The host outlives the message thread that calls it.
        HeldHost host;
        const mqrv::test::MessageThread messages;
        auto device = std::make_unique<MardonQrvAudioProcessor>();
        device->shared->groups[0].setLookahead(0);
        device->setRateAndBufferSizeDetails(44100.0, 512);
        device->prepareToPlay(44100.0, 512);
        // The notice of that first prepare is delivered before the host listens.
        messages.run([] {});
        device->addListener(&host);
        const auto token = device->deviceNotices();

        GetParam().post(*device);
        ASSERT_TRUE(waitFor([&] { return host.entered.load(); }));

        std::atomic<bool> deleted{false};
        std::atomic<bool> handlerDoneAtDelete{false};
        std::thread deleter(
            [&]
            {
                device.reset();
                handlerDoneAtDelete = host.left.load();
                deleted = true;
            });

        EXPECT_TRUE(waitFor([&] { return token->isCloseWaiting() || deleted.load(); }));
        EXPECT_FALSE(deleted.load()) << "the delete did not wait for the handler";
        host.released = true;
        deleter.join();

        EXPECT_TRUE(handlerDoneAtDelete.load());
        EXPECT_FALSE(token->isCloseWaiting());
    }
    juce::DeletedAtShutdown::deleteAll();
}

INSTANTIATE_TEST_SUITE_P(
    Posts, DeleteDuringNotice,
    testing::Values(PostCase{"Prepare",
                             [](MardonQrvAudioProcessor& p)
                             {
                                 p.shared->groups[0].setLookahead(lookahead10ms);
                                 p.prepareToPlay(44100.0, 512);
                             }},
                    // The restore posts the latency and the editor's repaint.
                    PostCase{"RestoreOffTheMessageThread",
                             [](MardonQrvAudioProcessor& p)
                             {
                                 StateChunk::Fields fields;
                                 fields.lookahead = lookahead10ms;
                                 juce::MemoryOutputStream chunk;
                                 StateChunk::write(fields, chunk);
                                 p.setStateInformation(chunk.getData(),
                                                       static_cast<int>(chunk.getDataSize()));
                             }}),
    [](const testing::TestParamInfo<PostCase>& param) { return std::string(param.param.name); });

// A notice posted many times before the message thread runs it arrives once;
// one posted after close() never arrives.
TEST(DeviceNotices, PostsCoalesceAndStopAtClose)
{
    const mqrv::test::MessageThread messages;
    std::atomic<int> calls{0};
    std::atomic<DeviceNotices::Notices> seen{0};
    auto token = DeviceNotices::create(
        [&](DeviceNotices::Notices n)
        {
            ++calls;
            seen = seen.load() | n;
        });

    messages.run(
        [&]
        {
            for (int i = 0; i < 100; ++i)
                token->post(DeviceNotices::latency);

            token->post(DeviceNotices::repaint);
            token->post(DeviceNotices::groupSettingsChanged(3));
        });

    EXPECT_TRUE(waitFor([&] { return calls.load() > 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(seen.load(), DeviceNotices::latency | DeviceNotices::repaint |
                               DeviceNotices::groupSettingsChanged(3));

    token->close();
    token->post(DeviceNotices::latency);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(calls.load(), 1);
}
} // namespace
