#pragma once

#include "DeviceNotices.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

// The notices of every device of the process, for a change that concerns
// many of them (a group's lookahead, a group's settings). Never used on the
// audio thread: the list is guarded by a lock.
class DeviceNoticeList
{
  public:
    void add(const std::shared_ptr<DeviceNotices>& notices)
    {
        const std::lock_guard<std::mutex> lock(guard);

        if (std::find(list.begin(), list.end(), notices) == list.end())
            list.push_back(notices);
    }

    void remove(const DeviceNotices& notices)
    {
        const std::lock_guard<std::mutex> lock(guard);
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const auto& each) { return each.get() == &notices; }),
                   list.end());
    }

    // Posts to every device but the one given, if any.
    void postToAll(DeviceNotices::Notices notices, const DeviceNotices* except = nullptr)
    {
        const std::lock_guard<std::mutex> lock(guard);

        for (const auto& each : list)
            if (each.get() != except)
                each->post(notices);
    }

  private:
    std::mutex guard;
    std::vector<std::shared_ptr<DeviceNotices>> list;
};
