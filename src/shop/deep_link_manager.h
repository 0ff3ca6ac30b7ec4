#pragma once
// Invite links: a short link that carries the inviting player's id in the query key "invitedby",
// offered through the share sheet, and the reading of that key from a link the game was opened
// through. Nothing in the game starts a link yet and no received link is listened to (the start
// step is empty): this is the whole road for a future invite button. The inviter's id read from a
// link is untrusted: it is only logged, escaped, and never used as a path or a query.
#include <atomic>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/services/dynamic_links.h"

class DeepLinkManager : public engine::Component {
public:
    // The short-link request's answer, set on the link service's worker and read once a frame here:
    // the text is written before the flag that says it is there.
    struct LinkState {
        std::atomic<bool> complete{false};
        std::atomic<bool> error{false};
        std::string result;
    };

    // The long link: the studio edition's store page with "id" and then "invitedby".
    static std::string LongLink(const std::string& snsId);
    // The short link's components for that long link (the edition's domain, fallbacks and preview).
    static engine::ShortLinkComponents Components(const std::string& longLink);
    // The one invitation text (also the share sheet's subject).
    static std::string InvitationText();

    // Builds the short link of the player with that id and shares it; ends without sharing when the
    // request fails or is cancelled.
    engine::Routine CreateLink(std::string sns_id);
    // A link the game was opened through: its text and its inviter are logged (escaped), no more.
    static void OnDynamicLink(const std::string& url);
    // A text as the log shows untrusted input: printable ASCII but the percent sign as it is, the
    // rest as %XX.
    static std::string EscapeForLog(const std::string& text);

    const std::shared_ptr<LinkState>& state() const { return state_; }
    int sharedCount() const { return shared_; }

private:
    std::shared_ptr<LinkState> state_ = std::make_shared<LinkState>();
    int shared_ = 0;
};
