#pragma once
// Pictures in tests: a headless screen renderer attached to the test's engine, the frame read back,
// written as PNG (into the test's data folder, and into VELMORA_SCREENSHOT_DIR when it is set, for a
// look), and single pixels read as colours from 0 to 1 (y counted from the bottom row).
//
//   engine::testing::PictureCapture capture;
//   if (!capture.Attach(engine())) GTEST_SKIP() << "no EGL surfaceless display on this machine";
//   const engine::PixelImage shot = capture.Render();
//   capture.Save(shot, "window.png");
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/render/png_io.h"
#include "platform/ui/ui_renderer.h"
#include "testing/test_support.h"

namespace engine::testing {

class PictureCapture {
public:
    PictureCapture() = default;
    PictureCapture(const PictureCapture&) = delete;
    PictureCapture& operator=(const PictureCapture&) = delete;
    ~PictureCapture() { Detach(); }

    // False when the machine offers no headless display.
    bool Attach(Engine& engine) {
        screen_ = ScreenRenderer::CreateHeadless();
        if (!screen_) return false;
        screen_->Attach(engine);
        return true;
    }
    void Detach() {
        if (!screen_) return;
        screen_->Detach();
        screen_.reset();
    }
    ScreenRenderer* screen() const { return screen_.get(); }

    PixelImage Render() {
        screen_->RenderFrame();
        auto frame = screen_->ReadLastFrame();
        EXPECT_TRUE(frame);
        return frame ? *frame : PixelImage{};
    }
    static void Save(const PixelImage& picture, const std::string& name) {
        if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
            EXPECT_TRUE(WritePngFile(picture, std::string(dir) + "/" + name));
        }
        EXPECT_TRUE(WritePngFile(picture, TestDataDir() + "/" + name));
    }
    static glm::vec3 Pixel(const PixelImage& p, int x, int y) {
        const uint8_t* c = p.At(x, y);
        return glm::vec3(c[0], c[1], c[2]) / 255.0f;
    }

private:
    std::unique_ptr<ScreenRenderer> screen_;
};

}  // namespace engine::testing
