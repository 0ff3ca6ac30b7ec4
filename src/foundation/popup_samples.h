#pragma once
// Windows opened with long sample data: the longest texts of the content in the current language and
// the largest amounts the number formats write. Each window registers its sample opener beside its
// template; the layout test opens every template of the catalogue this way, and a window without a
// sample opener is opened plainly with the texts of its template.
#include <functional>
#include <string>
#include <vector>

class Popup;
class PopupManager;

class PopupSamples {
public:
    using Opener = std::function<Popup*(PopupManager& manager)>;
    static void Register(const std::string& templatePath, Opener opener);
    static bool Has(const std::string& templatePath);
    // The window made by the registered opener, or by CreatePopup when there is none.
    static Popup* Open(PopupManager& manager, const std::string& templatePath);

    // The largest amount shown in a counter: with the longest unit of the number format in use.
    static double LargestAmount();
    // The longest of these keys' texts in the current language (by characters).
    static std::string LongestText(const std::vector<std::string>& keys);
    // The key of the longest text among these keys.
    static std::string LongestKey(const std::vector<std::string>& keys);
};
