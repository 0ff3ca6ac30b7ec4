/*
 * Ties resource paths to the functions that build the models in code, so a model can be requested
 * by a path such as "Models/Tree/palm". Each family has a path prefix, and the rest of the path is
 * usually the key handed to its builder. Some key lists are written out here, while decorations,
 * props and costume parts take theirs from the functions that name them.
 */
#include "models/models.h"
#include "platform/core/resources.h"

namespace models {

void RegisterModelTemplates() {
    using engine::Resources;
    // Each lambda keeps its own string copy of the key, because it has to outlive this loop.
    for (const char* key : {"velmora01", "velmora02", "velmora03"})
        Resources::RegisterTemplate(std::string("Models/Island/") + key,
                                    [k = std::string(key)] { return BuildIslandTerrain(k); });
    Resources::RegisterTemplate("Models/Water", [] { return BuildWater(); });
    // The path carries no level, so a facility requested this way is built with 1 as its second
    // argument.
    for (const char* key : {"catHouse", "marina", "atelier", "ship01", "ship02", "ship03", "fishingSpot",
                            "scratcher", "sunbed", "cafe"})
        Resources::RegisterTemplate(std::string("Models/Facility/") + key,
                                    [k = std::string(key)] { return BuildFacilityBuilding(k, 1); });
    Resources::RegisterTemplate("Models/Boat", [] { return BuildBoat(); });
    for (const char* kind : {"palm", "round", "pine", "blossom", "autumn"})
        Resources::RegisterTemplate(std::string("Models/Tree/") + kind,
                                    [k = std::string(kind)] { return BuildTree(k); });
    // The name is captured by value; a reference would dangle once the loop's list is gone.
    for (const std::string& name : DecorationNames())
        Resources::RegisterTemplate("Models/Deco/" + name, [name] { return BuildDecoration(name); });
    for (const char* fx : {"sparkles", "hearts", "coinBurst", "splash", "smoke", "confetti", "levelUp"})
        Resources::RegisterTemplate(std::string("Models/Effect/") + fx,
                                    [f = std::string(fx)] { return BuildEffect(f); });
    // This effect has its own builder without a key, so it stays out of the list above while
    // sharing the path prefix.
    Resources::RegisterTemplate("Models/Effect/gradeUp", [] { return BuildGradeUpEffect(); });
    for (const std::string& prop : CatPropNames())
        Resources::RegisterTemplate("Models/Prop/" + prop, [prop] { return BuildCatProp(prop); });
    for (const std::string& part : CostumeModelNames())
        Resources::RegisterTemplate("Models/Costume/" + part, [part] { return BuildCostumeModel(part); });
    // Keys reach BuildCat exactly as spelled, mixed case included, so a path must match the
    // spelling here.
    for (const char* cat : {"ashort", "butter", "coco", "dotori", "miso", "nabi", "bobTail", "burmese",
                            "kshort", "ashortD", "tabbycat", "ashortC", "BritishShorthairB", "siamese",
                            "black", "kshortC", "russianBlue", "singapura", "bengalB"})
        Resources::RegisterTemplate(std::string("Models/Cat/") + cat,
                                    [c = std::string(cat)] { return BuildCat(c); });
}

}  // namespace models
