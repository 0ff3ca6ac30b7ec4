#pragma once
// What the tutorial's picture tests share: the picture capture on the test's engine (the test is
// skipped where the machine has no headless display), the pulse's yellow counted around a point,
// and a wait for the moment early in a pulse while the ring is still bright.
#include <gtest/gtest.h>

#include "platform/ui/graphic.h"
#include "testing/picture_capture.h"
#include "tutorial/highlighter.h"

template <class Scene>
class TutorialPictures : public Scene {
protected:
    void SetUp() override {
        Scene::SetUp();
        if (!capture.Attach(this->engine())) GTEST_SKIP() << "no EGL surfaceless display on this machine";
    }

    // Pixels of the pulse's yellow in the square of `half` pixels around the point.
    static int YellowAround(const engine::PixelImage& shot, glm::vec2 at, int half) {
        using engine::testing::PictureCapture;
        int count = 0;
        for (int y = static_cast<int>(at.y) - half; y <= static_cast<int>(at.y) + half; y += 3)
            for (int x = static_cast<int>(at.x) - half; x <= static_cast<int>(at.x) + half; x += 3) {
                if (x < 0 || y < 0 || x >= 1080 || y >= 1920) continue;
                const glm::vec3 c = PictureCapture::Pixel(shot, x, y);
                if (c.r > 0.8f && c.g > 0.7f && c.b < 0.45f) ++count;
            }
        return count;
    }

    // Steps (at most two seconds) until the ring is bright again, early in its pulse.
    void UntilTheRingIsBright(Highlighter* pointers) {
        for (int i = 0; i < 120 && pointers->circle->template GetComponent<engine::Image>()->color().a < 0.8f;
             ++i)
            this->Step();
        this->Step();
    }

    engine::testing::PictureCapture capture;
};
