#pragma once
// Ports: how a layer calls a service that lives in a folder above it or beside it (the HUD, the
// windows, the camera director, the cat roster, quests, the tutorial, decorations).
//
// The layer that uses a service declares its port: an interface of pure virtual calls and a null
// object that answers nothing (false, zero, no window). Only the composition root (src/game/)
// installs the owner's implementation; until then every call reaches the null object and the caller
// goes on. The installed object is held per engine, so a fresh engine (every test case) starts with
// the null objects again. Implementations look their manager up at call time, so a reloaded scene
// is found afresh.
//
//   struct CatRoster {                       // declared beside its first user
//       virtual ~CatRoster() = default;
//       virtual int CatCount() const = 0;
//   };
//   struct NullCatRoster final : CatRoster {
//       int CatCount() const override { return 0; }
//   };
//   using CatRosterPort = Port<CatRoster, NullCatRoster>;
//
//   CatRosterPort::Get().CatCount();                        // a user
//   CatRosterPort::Install(std::make_shared<Roster>());     // src/game/ only (and test fakes)
#include <memory>
#include <type_traits>

#include "platform/core/static_state.h"

template <class Interface, class Null>
class Port {
    static_assert(std::is_base_of_v<Interface, Null>, "the null object implements the port");
    static_assert(!std::is_abstract_v<Null>, "the null object answers every call of the port");

public:
    // The installed implementation, or the null object.
    static Interface& Get() {
        auto& slot = State();
        if (slot.installed) return *slot.installed;
        return slot.null;
    }
    // Replaces what was installed; nullptr goes back to the null object.
    static void Install(std::shared_ptr<Interface> implementation) {
        State().installed = std::move(implementation);
    }
    static void Reset() { State().installed.reset(); }
    static bool IsInstalled() { return State().installed != nullptr; }

private:
    struct Slot {
        Null null;
        std::shared_ptr<Interface> installed;
    };
    static Slot& State() {
        static engine::EngineStatic<Slot> slot;
        return *slot;
    }
};
