/*
 * Gathers notice bits posted from different threads into one message for the handler, with closing
 * and handling ordered by one lock.
 */
#include "DeviceNotices.h"

#include <juce_events/juce_events.h>

std::shared_ptr<DeviceNotices> DeviceNotices::create(Handler handler)
{
    std::shared_ptr<DeviceNotices> token(new DeviceNotices(std::move(handler)));
    token->self = token;
    return token;
}

void DeviceNotices::post(Notices notices)
{
    if (closed.load())
        return;

    pending.fetch_or(notices);

    // The bits go in first: deliver() clears the flag before taking them, so none are stranded.
    if (inFlight.exchange(true))
        return;

    const bool posted =
        juce::MessageManager::callAsync([token = self.lock()] { token->deliver(); });

    if (!posted)
        inFlight.store(false);
}

void DeviceNotices::deliver()
{
    // A post from here on sends a message of its own.
    inFlight.store(false);
    const Notices notices = pending.exchange(0);

    const std::lock_guard<std::recursive_mutex> lock(running);

    if (!closed.load() && notices != 0)
        handler(notices);
}

void DeviceNotices::close()
{
    ++closersWaiting;
    // Recursive, so the handler itself may close without deadlock.
    const std::lock_guard<std::recursive_mutex> lock(running);
    closed.store(true);
    --closersWaiting;
}
