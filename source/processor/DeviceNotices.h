#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

// What one device is asked to do on the message thread: a handler called
// with the notices posted since it last ran. Posts coalesce: one message is
// in flight however many posts came. The device and every posted message
// share the token; close() in the device's destructor waits for a handler
// that has begun and stops any later one, without the message loop.
class DeviceNotices
{
  public:
    using Notices = uint32_t;

    // Report the latency of the group's lookahead.
    static constexpr Notices latency = 1u << 0;
    // Repaint the open editor after a restore.
    static constexpr Notices repaint = 1u << 1;

    // The settings of that group changed: its devices' saved chunks change.
    static constexpr Notices groupSettingsChanged(int group) noexcept
    {
        return 1u << (firstGroupBit + group);
    }

    static constexpr int firstGroupBit = 8;
    static constexpr int largestGroupCount = 32 - firstGroupBit;

    using Handler = std::function<void(Notices)>;

    // The handler runs on the message thread, under the token's lock.
    static std::shared_ptr<DeviceNotices> create(Handler handler);

    // Any thread but the audio thread. Without a message manager, or once
    // closed, nothing is posted; the notices wait for the next post.
    void post(Notices notices);

    // Waits for a handler that is running, then no handler runs again. From
    // any thread, the message thread included.
    void close();

    // Whether a close() is waiting for a running handler.
    bool isCloseWaiting() const noexcept { return closersWaiting.load() > 0; }

    DeviceNotices(const DeviceNotices&) = delete;
    DeviceNotices& operator=(const DeviceNotices&) = delete;

  private:
    explicit DeviceNotices(Handler h) : handler(std::move(h)) {}

    // On the message thread, from the posted message.
    void deliver();

    Handler handler;
    std::weak_ptr<DeviceNotices> self;
    std::recursive_mutex running;
    std::atomic<Notices> pending{0};
    std::atomic<bool> inFlight{false};
    std::atomic<bool> closed{false};
    std::atomic<int> closersWaiting{0};
};
