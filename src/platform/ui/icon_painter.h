#pragma once
// Icons drawn from fonts: colour emoji pictures (the colour bitmaps of the system's emoji font at its
// one fixed size), recoloured or labelled in a corner when a picture is reused for several things.
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/ui/sprite_atlas.h"

namespace engine {

class IconPainter {
public:
    static constexpr const char* kEmojiFontPath = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    static constexpr const char* kLabelFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // The colour picture of one emoji code point (straight alpha, rows bottom-up); nothing when the
    // font is missing or has no picture for it. Pictures are read once per process.
    static std::optional<Bitmap> Emoji(char32_t codepoint);
    // Whether the pictures read are kept for the process (the default: a code point asked for again
    // is not read again), or let go at once (a run that draws nothing, whose atlases keep no pixels);
    // turning it off lets go of those kept so far.
    static void SetKeepPictures(bool keep);

    // Recolours the picture toward `tint` (rgb) by its alpha: shading is kept, hue replaced.
    static void Tint(Bitmap& bitmap, glm::vec4 tint);

    // Draws a short text (digits, "1h") in the bottom-right corner, white with a dark outline, about
    // `heightFraction` of the picture high. False when the label font cannot be read.
    static bool Label(Bitmap& bitmap, std::string_view text, float heightFraction = 0.45f);
};

}  // namespace engine
