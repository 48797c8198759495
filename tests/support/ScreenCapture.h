#pragma once

#include "TestEnvironment.h"
#include "XvfbServer.h"

#include <cstdlib>
#include <string>

namespace mqrv::test
{
// The display of a screenshot program: a private Xvfb when none is set, made
// safe for the framework's windows, with HOME in a fresh folder.
class ScreenshotDisplay
{
  public:
    bool ready()
    {
        useTemporaryHome();

        if (!xvfb.ensureDisplay())
            return false;

        prepareX11ForWindows();
        return true;
    }

  private:
    XvfbServer xvfb;
};

// Saves the screen's top-left width x height as a PNG (ImageMagick's import).
inline bool saveScreenArea(const std::string& out, int width, int height)
{
    const auto command = "import -window root -crop " + std::to_string(width) + "x" +
                         std::to_string(height) + "+0+0 '" + out + "'";
    return std::system(command.c_str()) == 0;
}
} // namespace mqrv::test
