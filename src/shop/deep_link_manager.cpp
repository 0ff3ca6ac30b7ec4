/*
 * Builds an invite link around a player's id, has it shortened and offers the result through the
 * share sheet; separately, it logs the inviter found in a received link. The long link serves both
 * as the short link's target and as its Android fallback. The shortening answers through a
 * callback that writes into a shared state, which the routine polls once a frame, so sharing
 * happens in the routine and not in the callback.
 */
#include "shop/deep_link_manager.h"

#include <cstdio>

#include "foundation/edition_settings.h"
#include "platform/core/log.h"
#include "platform/services/sharing.h"

using engine::Log;

std::string DeepLinkManager::LongLink(const std::string& snsId) {
    const EditionSettings& studio = EditionSettings::Studio();
    const std::string appId = studio.appId();
    std::string base = studio.Get("links.storeDetailsBase");
    // The store page's address ends with its own "id=": the query is ours, in the order id, invitedby.
    if (const size_t q = base.find('?'); q != std::string::npos) base.resize(q);
    // Both values are encoded so that an id such as "a&id=x" stays one value and cannot add a key
    // of its own to the query.
    return base + "?id=" + engine::UrlEncode(appId) + "&invitedby=" + engine::UrlEncode(snsId);
}

std::string DeepLinkManager::InvitationText() {
    return EditionSettings::Current().Get("invite.text");
}

engine::ShortLinkComponents DeepLinkManager::Components(const std::string& longLink) {
    const EditionSettings& edition = EditionSettings::Current();
    const std::string studioId = EditionSettings::Studio().appId();
    engine::ShortLinkComponents c;
    c.link = longLink;
    c.domainPrefix = edition.Get("links.dynamicLink");
    c.androidPackageName = studioId;
    c.androidFallbackUrl = longLink;
    c.androidMinimumVersion = 21;
    c.iosBundleId = studioId;
    c.iosFallbackUrl = edition.Get("links.iOSLink");
    c.socialTitle = "Welcome_to_Velmora";
    c.socialDescription = InvitationText();
    c.socialImageUrl = edition.Get("invite.previewImage");
    c.shortPath = true;
    return c;
}

engine::Routine DeepLinkManager::CreateLink(std::string sns_id) {
    // A fresh state a request: an answer still on its way from an earlier request sets the old one.
    state_ = std::make_shared<LinkState>();
    // The callback and this routine each hold the state, not the component, so a late answer
    // always has somewhere to write, even after a newer request has replaced state_.
    std::shared_ptr<LinkState> state = state_;
    engine::ShortLinkService::RequestShortLink(Components(LongLink(sns_id)), [state](engine::ShortLinkResult r) {
        if (r.cancelled || r.failed) {
            state->error.store(true, std::memory_order_release);
            return;
        }
        state->result = r.shortLink;
        // Stored last, with release: the acquire load in the loop below then guarantees that the
        // routine sees the finished text. Setting the flag first would let it read a half-written
        // string.
        state->complete.store(true, std::memory_order_release);
    });
    while (!state->complete.load(std::memory_order_acquire) && !state->error.load(std::memory_order_acquire))
        co_await engine::NextFrame{};
    const bool failed = state->error.load(std::memory_order_acquire);
    Log::Info("DeepLinkManager short link: " + (failed ? std::string("(failed)") : state->result));
    if (failed) co_return;
    engine::NativeShare share;
    share.SetSubject(InvitationText()).SetText(state->result);
    if (share.Share()) ++shared_;
}

std::string DeepLinkManager::EscapeForLog(const std::string& text) {
    std::string out;
    // Taken as unsigned, so bytes from 0x80 up fail the range test as large values and print as
    // two hex digits; a line break becomes %0A.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

void DeepLinkManager::OnDynamicLink(const std::string& url) {
    Log::Info("Received dynamic link " + EscapeForLog(url));
    // Read only to be logged: never a file name, never part of a query.
    const std::string invitedBy = engine::QueryValue(url, "invitedby");
    // Escaped again because reading the value decodes it: a %0A that was harmless text in the link
    // is a real line break here.
    Log::Info("Received dynamic link " + EscapeForLog(invitedBy));
}
