#pragma once
// Short dynamic links: a long link made short under the edition's link domain, answered on a worker
// thread as the device's link service answers. The local stand-in makes the short link from a digest
// of the long one, keeps every link it made in <data>/short_links.jsonl (short, long, title), and
// fails while the device is offline or when the domain prefix is empty.
#include <functional>
#include <string>

namespace engine {

struct ShortLinkComponents {
    std::string link;          // the long link
    std::string domainPrefix;  // "https://velmora.page.link"
    std::string androidPackageName;
    std::string androidFallbackUrl;
    int androidMinimumVersion = 0;
    std::string iosBundleId;
    std::string iosFallbackUrl;
    std::string socialTitle;
    std::string socialDescription;
    std::string socialImageUrl;
    bool shortPath = true;  // short, not the unguessable kind
};

struct ShortLinkResult {
    bool cancelled = false;
    bool failed = false;
    std::string error;
    std::string shortLink;
};

class ShortLinkService {
public:
    // Answers on a worker thread (never on the caller's); the completion must only hand results over.
    static void RequestShortLink(ShortLinkComponents components, std::function<void(ShortLinkResult)> onComplete);
    // The stand-in's short link for a long one (what RequestShortLink answers when it succeeds).
    static std::string ShortLinkFor(const ShortLinkComponents& components);
    // Tests wait for every answer in flight.
    static void WaitForIdle();
};

// The value of `key` in the query of `url` ("" when absent), percent-decoded.
std::string QueryValue(const std::string& url, const std::string& key);
// Percent-encodes everything but letters, digits and -_.~ (for a query value).
std::string UrlEncode(const std::string& text);

}  // namespace engine
