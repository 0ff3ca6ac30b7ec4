/*
 * Opens a surfaceless context, builds the target and world renderer in it, and reads back each
 * picture drawn there; a failure at any stage returns null and the destructor releases whatever
 * was made.
 */
#include "platform/render/headless_world.h"

namespace engine {

std::unique_ptr<HeadlessWorld> HeadlessWorld::Open(int width, int height, std::string* why) {
    std::unique_ptr<HeadlessWorld> w(new HeadlessWorld());
    w->context_ = GLContext::CreateHeadless(why);
    if (!w->context_) return nullptr;
    w->width_ = width;
    w->height_ = height;
    w->target_ = RenderTarget::Create(width, height, true);
    w->world_ = std::make_unique<WorldRenderer>();
    if (!w->target_ || !w->world_->ok()) {
        // CreateHeadless fills *why for its own failure; this reason covers the target and the
        // renderer.
        if (why) *why = "the world renderer could not start";
        return nullptr;
    }
    return w;
}

HeadlessWorld::~HeadlessWorld() {
    if (context_) context_->MakeCurrent();  // GL objects go with the context they were made in
    world_.reset();
    target_.reset();
    context_.reset();
}

PixelImage HeadlessWorld::Draw() {
    context_->MakeCurrent();
    world_->RenderCameras(target_->framebuffer(), width_, height_);
    return target_->ReadPixels();
}

}  // namespace engine
