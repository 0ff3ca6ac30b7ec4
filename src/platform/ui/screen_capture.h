#pragma once
// The last picture of the screen, for effects that show what lies behind a window (the blurred
// backdrop). The screen renderer installs the source while it is attached to the engine; without
// one (headless runs that take no pictures, most tests) there is no picture.
#include <functional>
#include <optional>

#include "platform/render/png_io.h"

namespace engine {

class ScreenCapture {
public:
    using Source = std::function<std::optional<PixelImage>()>;
    static void SetSource(Source source);
    static bool HasSource();
    // The last frame drawn, or none.
    static std::optional<PixelImage> LastFrame();
};

}  // namespace engine
