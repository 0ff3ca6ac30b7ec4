#include "platform/ui/screen_capture.h"

#include "platform/core/static_state.h"

namespace engine {

namespace {
EngineStatic<ScreenCapture::Source> source_;
}

void ScreenCapture::SetSource(Source source) {
    *source_ = std::move(source);
}

bool ScreenCapture::HasSource() {
    return static_cast<bool>(*source_);
}

std::optional<PixelImage> ScreenCapture::LastFrame() {
    if (!*source_) return std::nullopt;
    return (*source_)();
}

}  // namespace engine
