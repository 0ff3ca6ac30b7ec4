#pragma once
// ActionDecoItem: the seat of a placed action decoration (a cushion, a rocking chair), on a child of
// the placed object. Cats pick one through DecoData::GetActionDeco, ask CanTakeSeat, walk to its
// entry, take the seat, play its activity and leave through its exit. One cat at a time; no new cat
// sits while the placement editor is open, and opening the decoration in the editor sends the
// seated cat away.
//
// The seat stands beside the saved records (DecoData hands it to the cats), so it includes nothing
// of the features. Its two seams: `seatsHeld()`, which the placement editor sets while it is open,
// and SeatedCatsPort, the cats' answer to a seated cat whose decoration moves, which game/ installs
// (with the null object the seat is freed and nothing else happens).
#include <functional>
#include <string>
#include <vector>

#include "foundation/port.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace engine {
class Animator;
}

// The cats as a seat tells them that a seated cat's decoration is being moved or stored.
struct SeatedCats {
    virtual ~SeatedCats() = default;
    virtual void DecoModified(engine::Component& catAI) = 0;
};
struct NullSeatedCats final : SeatedCats {
    void DecoModified(engine::Component&) override {}
};
using SeatedCatsPort = Port<SeatedCats, NullSeatedCats>;

class ActionDecoItem : public engine::Component {
public:
    // The decoration's own animator (its "action" state plays while a cat sits); may be absent.
    engine::Ref<engine::Animator> actionDecoAnimator;
    engine::Ref<engine::GameObject> facilityParticle;
    engine::Ref<engine::Transform> enterTransform;
    // The seat: shown while free, hidden while a cat holds it.
    engine::Ref<engine::Transform> availableSeat;
    engine::Ref<engine::Transform> exitTransform;
    std::vector<engine::Ref<engine::Transform>> eventPoints;
    // The cat's animation state while seated ("sit_decoaction_cherryBlossom_cushionSeat").
    std::string ActivityAnim;
    // The cat behaviour holding the seat, or nothing.
    engine::Ref<engine::Component> usingCatAI;
    // The placed decoration's root object's name, taken when the seat is made.
    std::string actionDecoName;

    // No new cat takes a seat while this is set (the placement editor is open).
    static bool& seatsHeld();

    void Awake() override;

    bool CanTakeSeat() const;
    // The seat when the cat may take it (it becomes the holder and the seat is hidden), else nothing.
    engine::Transform* TakeSeat(engine::Component* catAI);
    void ReturnSeat();
    // The decoration is being moved or stored: the seated cat is told and the seat freed (it stays
    // hidden until the cat has gone).
    void StartDecoModify();
};
