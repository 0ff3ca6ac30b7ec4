#include <algorithm>
#include <vector>

#include "platform/ui/ui_registry.h"
#include "platform/ui/ui_test_support.h"

using namespace engine;

namespace {

class CanvasTreeTest : public engine::testing::UITest {
protected:
    static Canvas* C(GameObject* go) { return go->GetComponent<Canvas>(); }
    static std::vector<Canvas*> Roots() {
        std::vector<Canvas*> roots = Canvas::AllRootCanvases();
        std::sort(roots.begin(), roots.end());
        return roots;
    }
    static std::vector<Canvas*> Sorted(std::vector<Canvas*> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
};

// The root canvases are known from the canvas tree, which is worked out again only when a canvas
// comes or goes or a transform changes its parent; each of those shows in the next answer.
TEST_F(CanvasTreeTest, TheRootCanvasesFollowEveryChangeOfTheTree) {
    GameObject* hud = MakeCanvas("HUD");
    GameObject* popup = MakeCanvas("Popup");
    GameObject* holder = MakeRect("Holder", popup);
    GameObject* inner = MakeCanvas("Inner");
    EXPECT_EQ(Roots(), Sorted({C(hud), C(popup), C(inner)}));
    const uint64_t builds = detail::Registry().canvasTreeBuilds;
    Canvas::ForceUpdateCanvases();
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(Roots(), Sorted({C(hud), C(popup), C(inner)}));
    EXPECT_EQ(detail::Registry().canvasTreeBuilds, builds) << "nothing changed: not worked out again";

    inner->transform()->SetParent(holder->transform(), false);  // nested two levels down
    EXPECT_EQ(Roots(), Sorted({C(hud), C(popup)}));
    EXPECT_FALSE(C(inner)->isRootCanvas());
    EXPECT_EQ(C(inner)->rootCanvas(), C(popup));

    C(popup)->set_enabled(false);  // the nested one stands on its own
    EXPECT_EQ(Roots(), Sorted({C(hud), C(inner)}));
    EXPECT_TRUE(C(inner)->isRootCanvas());
    C(popup)->set_enabled(true);
    EXPECT_EQ(Roots(), Sorted({C(hud), C(popup)}));

    holder->SetActive(false);  // the nested canvas goes with its holder
    EXPECT_EQ(Roots(), Sorted({C(hud), C(popup)}));
    holder->SetActive(true);
    holder->transform()->SetParent(nullptr, false);  // the holder leaves the popup, its canvas too
    EXPECT_EQ(Roots(), Sorted({C(hud), C(popup), C(inner)}));

    DestroyImmediate(popup);
    EXPECT_EQ(Roots(), Sorted({C(hud), C(inner)}));
    GameObject* late = MakeCanvas("Late");
    late->transform()->SetParent(hud->transform(), false);
    EXPECT_EQ(Roots(), Sorted({C(hud), C(inner)}));
    EXPECT_EQ(C(late)->effectiveSortingOrder(), C(hud)->sortingOrder);
}

}  // namespace
