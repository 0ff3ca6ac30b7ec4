/*
 * Holds a single handler slot: installing replaces the previous handler, and requests pass their
 * frame count on unchecked.
 */
#include "foundation/touch_block.h"

#include "platform/core/static_state.h"

namespace {
engine::EngineStatic<TouchBlock::Handler> handler_;
}

void TouchBlock::PreventTouchUntil(int frame) {
    if (*handler_) (*handler_)(frame);
}

void TouchBlock::Install(Handler handler) {
    *handler_ = std::move(handler);
}

bool TouchBlock::Installed() {
    return static_cast<bool>(*handler_);
}
