/*
 * Passes a group's turn from device to device: a raised flag is taken once, and the open device
 * moves on by the mode, with the ping-pong direction kept per object.
 */
#include "GroupHandOver.h"

#include "GroupFacts.h"

#include <algorithm>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
}

void GroupHandOver::reset() noexcept
{
    pingPongForward = true;
    wasOpen = true;
}

void GroupHandOver::advance(GroupSlot slot, int32_t mode, RandomSource& random) noexcept
{
    if (!slot.advancePending.load(relaxed))
        return;

    // Cleared before the check of last, so a group with a single device drops the request.
    slot.advancePending.store(false, relaxed);

    const int last = slot.lastDevice.load(relaxed);

    if (last <= 0)
        return;

    int device = slot.currentDevice.load(relaxed);

    switch (mode)
    {
        case GroupFacts::Forward:
            if (++device > last)
                device = 0;
            break;

        case GroupFacts::PingPong:
            if (last == 1)
            {
                device = device == 0 ? 1 : 0;
            }
            else if (pingPongForward)
            {
                // With last = 3 the order is 0, 1, 2, 3, 2, 1, 0, 1, so an end device does not
                // play twice running.
                if (++device > last)
                {
                    device = last - 1;
                    pingPongForward = false;
                }
            }
            else if (--device < 0)
            {
                device = 1;
                pingPongForward = true;
            }
            break;

        case GroupFacts::Random:
        {
            // last + 2 buckets for last + 1 devices: the last device takes two.
            const auto k = static_cast<int>(random.nextFloat() * static_cast<float>(last + 2));
            device = std::clamp(k, 0, last);
            break;
        }

        default:
            break;
    }

    slot.currentDevice.store(device, relaxed);
}
