// The cat: a rounded body, a big head with ears, eyes and a muzzle, legs and a curled tail, all one
// skinned mesh on a skeleton of named bones, coloured per cat kind from the cat looks table
// (content/data/cat_looks.json), and an animator whose states are the cat's animation names.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include "models/model_parts.h"
#include "models/models.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/static_state.h"
#include "platform/json/record_types.h"
#include "platform/render/mesh_renderer.h"

namespace models {

using namespace engine;

namespace {

// ---------------------------------------------------------------- looks

struct CatLook {
    // The pattern is compared by exact, case-sensitive text with tabby, spotted, calico, tuxedo
    // and point. Anything else, solid included, matches no case and gives a plain coat in the body
    // colour.
    std::string key, pattern = "solid";
    // These defaults stay in force for a field that a row leaves out or gives as something other
    // than a string.
    glm::vec4 body{1.0f}, belly{1.0f}, marking{0.5f}, marking2{0.2f}, earInner{1.0f}, eyes{0.2f}, nose{1.0f};
    std::string tail = "long";    // "bob": a short round tail
    std::string ears = "normal";  // "large": tall wide ears; "small": low round ones
};

// The loaded flag records that reading was tried, not that it worked.
struct LookTable {
    bool loaded = false;
    std::vector<CatLook> rows;
};
EngineStatic<LookTable> looks;

// Reads the table on the first call and hands back the kept rows afterwards. The result has at
// least one row even when the file is missing or malformed, and LookOf relies on that.
const std::vector<CatLook>& Looks() {
    LookTable& t = looks.Get();
    if (t.loaded) return t.rows;
    // Set before the file is read, so a failed load is not tried again and its error is not logged
    // for each new cat.
    t.loaded = true;
    const auto text = Resources::LoadText("data/cat_looks.json");
    if (!text) {
        Log::Error("Cat looks: data/cat_looks.json is missing; cats are drawn in one colour");
    } else {
        // Text that does not parse becomes a JSON null, which is not an array, so bad syntax and a
        // wrong top-level type end in the same error below.
        const auto json = engine::json::ParseJsonAs<nlohmann::json>(*text).value_or(nlohmann::json());
        if (!json.is_array()) {
            Log::Error("Cat looks: data/cat_looks.json is not a list of rows");
        } else {
            for (const auto& row : json) {
                // Without a string key a row could not be found by LookOf. Just that row is
                // dropped and the rest still load.
                if (!row.is_object() || !row.contains("key") || !row["key"].is_string()) {
                    Log::Error("Cat looks: a row without a key is skipped");
                    continue;
                }
                CatLook l;
                l.key = row["key"].get<std::string>();
                // Overwrites the colour only when the field is there as a string, so a partly
                // filled row keeps the defaults of CatLook for the rest.
                const auto colour = [&](const char* field, glm::vec4& out) {
                    if (row.contains(field) && row[field].is_string())
                        out = HexColor(row[field].get<std::string>());
                };
                if (row.contains("pattern") && row["pattern"].is_string())
                    l.pattern = row["pattern"].get<std::string>();
                if (row.contains("tail") && row["tail"].is_string()) l.tail = row["tail"].get<std::string>();
                if (row.contains("ears") && row["ears"].is_string()) l.ears = row["ears"].get<std::string>();
                colour("body", l.body);
                colour("belly", l.belly);
                colour("marking", l.marking);
                colour("marking2", l.marking2);
                colour("earInner", l.earInner);
                colour("eyes", l.eyes);
                colour("nose", l.nose);
                t.rows.push_back(l);
            }
        }
    }
    // Keeps the list from being empty. The members not listed here take their defaults from
    // CatLook, so this cat has a long tail and normal ears.
    if (t.rows.empty()) t.rows.push_back(CatLook{"default", "solid", Rgb(230, 200, 160), Rgb(250, 240, 225)});
    return t.rows;
}

// A linear search in file order, so of two rows with the same key the first one wins. An unknown
// kind still gets a usable look, and the caller can tell by comparing the key of the result with
// the kind it asked for.
const CatLook& LookOf(const std::string& kind) {
    const auto& rows = Looks();
    for (const auto& l : rows)
        if (l.key == kind) return l;
    Log::Warning("Cat looks: no row for the cat kind '" + kind + "'; the first row's look is used");
    return rows.front();
}

// ---------------------------------------------------------------- skeleton

constexpr float kCatScale = 1.7f;

// One row of the skeleton table. It has a position but no rest rotation or scale, so in the bind
// pose the axes of the bones all run parallel to the model's.
struct Bone {
    const char* name;
    // Index into kBones, or -1 for the top bone. A parent has to stand earlier in the table than
    // its children.
    int parent;
    // Offset from the parent bone, in model units before kCatScale is applied.
    glm::vec3 local;
};

// These values index kBones, Pose::rot and the renderer's bone list, and they are the numbers
// given to SetBone. The order must match the rows of kBones one for one, and kBoneCount must stay
// last.
enum BoneId {
    kRoot,
    kPelvis,
    kSpine,
    kSpine1,
    kSpine2,
    kNeck,
    kHead,
    kHeadNub,
    kEyes,
    kTail,
    kTail1,
    kTail2,
    kLThigh,
    kLCalf,
    kRThigh,
    kRCalf,
    kLUpperArm,
    kLForearm,
    kRUpperArm,
    kRForearm,
    kBoneCount
};

// Rows stand in BoneId order, parents first, because BuildCat looks up an already created parent
// for each row. The names also become parts of the animation paths, so a renamed bone changes the
// paths that BonePath makes.
const Bone kBones[kBoneCount] = {
    {"Bip001", -1, {0, 0, 0}},
    {"Bip001 Pelvis", kRoot, {0, 0.24f, -0.12f}},
    {"Bip001 Spine", kPelvis, {0, 0.01f, 0.08f}},
    {"Bip001 Spine1", kSpine, {0, 0.0f, 0.08f}},
    {"Bip001 Spine2", kSpine1, {0, 0.01f, 0.08f}},
    {"Bip001 Neck", kSpine2, {0, 0.05f, 0.05f}},
    {"Bip001 Head", kNeck, {0, 0.07f, 0.04f}},
    {"Bip001 HeadNub", kHead, {0, 0.2f, 0.0f}},
    {"Bip001 Eyes", kHead, {0, 0.1f, 0.12f}},
    {"Bip001 Tail", kPelvis, {0, 0.03f, -0.1f}},
    {"Bip001 Tail1", kTail, {0, 0.07f, -0.07f}},
    {"Bip001 Tail2", kTail1, {0, 0.09f, -0.02f}},
    {"Bip001 L Thigh", kPelvis, {-0.065f, -0.02f, -0.01f}},
    {"Bip001 L Calf", kLThigh, {0, -0.11f, 0}},
    {"Bip001 R Thigh", kPelvis, {0.065f, -0.02f, -0.01f}},
    {"Bip001 R Calf", kRThigh, {0, -0.11f, 0}},
    {"Bip001 L UpperArm", kSpine2, {-0.065f, -0.04f, 0.02f}},
    {"Bip001 L Forearm", kLUpperArm, {0, -0.105f, 0}},
    {"Bip001 R UpperArm", kSpine2, {0.065f, -0.04f, 0.02f}},
    {"Bip001 R Forearm", kRUpperArm, {0, -0.105f, 0}},
};

// Position of a bone in model space before any pose. Adding the offsets up the parent chain is
// enough because the table holds no rotations. For kLThigh that is (-0.065, -0.02, -0.01) plus the
// pelvis (0, 0.24, -0.12), giving (-0.065, 0.22, -0.13).
glm::vec3 BindPosition(int b) {
    glm::vec3 p(0.0f);
    for (int i = b; i >= 0; i = kBones[i].parent) p += kBones[i].local;
    return p;
}

// Builds the slash-separated path by which clips address a bone, starting below the object that
// carries the Animator. For kTail it is "Model/Bip001/Bip001 Pelvis/Bip001 Tail". The first part
// has to equal the name BuildCat gives to the scaled child object.
std::string BonePath(int b) {
    std::string path = kBones[b].name;
    for (int i = kBones[b].parent; i >= 0; i = kBones[i].parent)
        path = std::string(kBones[i].name) + "/" + path;
    return "Model/" + path;
}

// ---------------------------------------------------------------- mesh

// The coat's markings on the body: tabby stripes, spotted rosettes or calico patches.
void AddBodyMarkings(ModelBuilder& k, const CatLook& l) {
    // Solid, tuxedo and point coats get no shapes here; tuxedo and point differ through the
    // colours chosen in BuildCatMesh.
    const bool calico = l.pattern == "calico", tabby = l.pattern == "tabby", spotted = l.pattern == "spotted";
    if (tabby)
        for (int i = 0; i < 4; ++i) {
            // The stripes lie at z -0.14, -0.07, 0 and 0.07. The rear two follow the pelvis and
            // the front two the spine, so they stay on the back when it bends.
            k.SetBone(i < 2 ? kPelvis : kSpine1);
            // The stripe reaches up to 0.37 + 0.035 = 0.405 while the body rounds end near 0.39,
            // so its upper edge shows through the coat.
            k.AddEllipsoid({0, 0.37f, -0.14f + static_cast<float>(i) * 0.07f}, {0.085f, 0.035f, 0.02f}, 4, 8,
                           l.marking);
        }
    if (spotted)
        // Rosettes down the back and along both flanks.
        for (int i = 0; i < 6; ++i) {
            // The integer division puts the spots in pairs: i = 0 and 1 give z -0.15, 2 and 3 give
            // -0.05, 4 and 5 give 0.05. Within a pair the side alternates, so i = 3 is the middle
            // spot at positive x.
            const float z = -0.15f + static_cast<float>(i / 2) * 0.1f, side = i % 2 ? 1.0f : -1.0f;
            k.SetBone(i < 2 ? kPelvis : (i < 4 ? kSpine : kSpine1));
            k.AddEllipsoid({side * 0.075f, 0.33f, z}, {0.035f, 0.03f, 0.03f}, 4, 6, l.marking);
            // The smaller spot on the back sits across the spine from its flank spot and 0.04
            // further forward, which keeps the pattern from lining up.
            k.AddEllipsoid({-side * 0.02f, 0.385f, z + 0.04f}, {0.028f, 0.012f, 0.026f}, 3, 6, l.marking);
        }
    if (calico) {
        // The two patches use different colours and different bones: marking over the hips,
        // marking2 over the shoulders on the other side.
        k.SetBone(kPelvis);
        k.AddEllipsoid({0.04f, 0.35f, -0.1f}, {0.09f, 0.05f, 0.08f}, 5, 8, l.marking);
        k.SetBone(kSpine1);
        k.AddEllipsoid({-0.05f, 0.36f, 0.05f}, {0.07f, 0.045f, 0.07f}, 5, 8, l.marking2);
    }
}

// Builds the whole cat from simple shapes placed at absolute positions in model space, the same
// space as BindPosition. SetBone, SetSmooth and PushTRS change the state of the builder for the
// shapes that follow, so the order of calls matters: a shape belongs to the bone set last before
// it.
std::shared_ptr<Mesh> BuildCatMesh(const CatLook& l) {
    ModelBuilder k;
    k.SetSmooth(true);
    const bool tux = l.pattern == "tuxedo", point = l.pattern == "point", calico = l.pattern == "calico",
               tabby = l.pattern == "tabby", spotted = l.pattern == "spotted";
    // Tuxedo cats have paws in the belly colour and point cats in the marking colour; on other
    // coats the paws match the body.
    const glm::vec4 paws = tux ? l.belly : (point ? l.marking : l.body);
    // Body in three overlapping rounds, following the spine.
    k.SetBone(kPelvis);
    // Neighbouring rounds overlap deeply, this one from z -0.23 to 0.07 and the next from -0.14 to
    // 0.12, so no gap opens between them when the spine bones turn.
    k.AddEllipsoid({0, 0.27f, -0.08f}, {0.125f, 0.12f, 0.15f}, 6, 10, l.body);
    k.SetBone(kSpine);
    k.AddEllipsoid({0, 0.275f, -0.01f}, {0.12f, 0.115f, 0.13f}, 6, 10, l.body);
    k.SetBone(kSpine1);
    k.AddEllipsoid({0, 0.28f, 0.05f}, {0.118f, 0.113f, 0.13f}, 6, 10, l.body);
    k.SetBone(kSpine2);
    k.AddEllipsoid({0, 0.29f, 0.12f}, {0.112f, 0.115f, 0.11f}, 6, 10, l.body);
    k.SetBone(kNeck);
    k.AddEllipsoid({0, 0.35f, 0.19f}, {0.085f, 0.09f, 0.08f}, 6, 10, l.body);
    k.AddEllipsoid({0, 0.26f, 0.17f}, {0.08f, 0.085f, 0.06f}, 5, 10, l.belly);  // chest
    AddBodyMarkings(k, l);
    // Head: big and round, with a muzzle, eyes, a nose and ears.
    const glm::vec3 hc(0, 0.465f, 0.27f);
    // The head bone lies at (0, 0.38, 0.21), below and behind the middle of the skull, so head
    // turns pivot near the neck and carry the face with them.
    k.SetBone(kHead);
    k.AddEllipsoid(hc, {0.15f, 0.135f, 0.13f}, 7, 12, l.body);
    // Point cats have a dark mask, so the muzzle takes the marking colour along with ears, paws
    // and tail.
    const glm::vec4 muzzle = point ? l.marking : l.belly;
    k.AddEllipsoid(hc + glm::vec3(0, -0.05f, 0.095f), {0.075f, 0.05f, 0.05f}, 5, 10, muzzle);
    k.AddEllipsoid(hc + glm::vec3(0, -0.02f, 0.14f), {0.018f, 0.013f, 0.01f}, 3, 6, l.nose);
    if (tabby)
        for (int i = -1; i <= 1; ++i)
            k.AddEllipsoid(hc + glm::vec3(static_cast<float>(i) * 0.035f, 0.1f, 0.08f),
                           {0.01f, 0.035f, 0.012f}, 3, 6, l.marking);
    if (calico) k.AddEllipsoid(hc + glm::vec3(0.07f, 0.06f, 0.03f), {0.07f, 0.07f, 0.08f}, 5, 8, l.marking);
    // On calico cats the ears take the second marking, while the patch on the head takes the
    // first, so both colours show on the face.
    const glm::vec4 ear = point ? l.marking : (calico ? l.marking2 : l.body);
    // A text other than large or small counts as normal size.
    const float earSize = l.ears == "large" ? 1.3f : (l.ears == "small" ? 0.7f : 1.0f);
    for (float s : {-1.0f, 1.0f}) {
        // Flat shading for the ear cones. It is switched back on after the Pop, as the eyes,
        // cheeks and legs that follow are to be smooth.
        k.SetSmooth(false);
        // The factor s mirrors place and tilt for the two sides. Bigger ears sit slightly higher
        // and further out and stand more upright: size 1.3 gives x 0.088, y 0.101 and a tilt of
        // 17.8 degrees, size 0.7 gives 0.082, 0.089 and 26.2 degrees.
        k.PushTRS(hc + glm::vec3(s * (0.085f + 0.01f * (earSize - 1.0f)), 0.095f - 0.02f * (1.0f - earSize),
                                 -0.01f),
                  {-8, 0, -s * (22.0f + 14.0f * (1.0f - earSize))});
        k.AddCone({0, 0, 0}, 0.06f * earSize, 0.11f * earSize, 5, ear);
        k.AddCone({0, 0.005f, 0.022f * earSize}, 0.035f * earSize, 0.075f * earSize, 5, l.earInner);
        // Ends the ear's transform before the next shapes. Without it the eyes and cheeks would be
        // moved and tilted along with the ear.
        k.Pop();
        k.SetSmooth(true);
        // Eyes on their own bone, so they can blink.
        k.SetBone(kEyes);
        k.AddEllipsoid(hc + glm::vec3(s * 0.058f, 0.015f, 0.112f), {0.026f, 0.032f, 0.018f}, 5, 8,
                       Rgb(30, 26, 32));
        k.AddEllipsoid(hc + glm::vec3(s * 0.058f, 0.013f, 0.121f), {0.017f, 0.021f, 0.012f}, 4, 8, l.eyes);
        k.AddEllipsoid(hc + glm::vec3(s * 0.052f, 0.03f, 0.128f), {0.008f, 0.008f, 0.005f}, 3, 6,
                       Rgb(255, 255, 255));
        // Back to the head bone, so the cheeks do not flatten in a blink and the second ear is not
        // built on the eyes bone.
        k.SetBone(kHead);
        // Cheeks.
        k.AddEllipsoid(hc + glm::vec3(s * 0.09f, -0.04f, 0.07f), {0.022f, 0.012f, 0.01f}, 3, 6,
                       glm::mix(l.body, Rgb(255, 150, 160), 0.45f));
    }
    // Legs: upper and lower parts on their bones, round paws.
    const auto leg = [&](int upper, int lower, glm::vec4 colour) {
        // The joints come from the skeleton itself, so a changed offset in kBones moves the leg
        // mesh too. A hind leg runs from y 0.22 through the knee at 0.11 down to 0.02. The paw end
        // c is a fixed offset because no bone marks it.
        const glm::vec3 a = BindPosition(upper), b = BindPosition(lower), c = b + glm::vec3(0, -0.09f, 0.01f);
        k.SetBone(upper);
        k.AddCapsule(a, b, 0.042f, 7, colour);
        // The lower leg and the paw hang on the lower bone, which makes the knee or elbow the
        // point where the leg bends.
        k.SetBone(lower);
        k.AddCapsule(b, c, 0.036f, 7, colour);
        k.AddEllipsoid(c + glm::vec3(0, -0.005f, 0.015f), {0.04f, 0.028f, 0.05f}, 3, 7, paws);
    };
    leg(kLThigh, kLCalf, l.body);
    leg(kRThigh, kRCalf, l.body);
    leg(kLUpperArm, kLForearm, l.body);
    leg(kRUpperArm, kRForearm, l.body);
    // The tail: a curl of capsules, the tip darker on marked cats.
    const glm::vec4 tail = point ? l.marking : l.body;
    const glm::vec3 t0 = BindPosition(kTail), t1 = BindPosition(kTail1), t2 = BindPosition(kTail2);
    if (l.tail == "bob") {
        // A bobtail: a round puff at the tail's root, on the root bone only.
        k.SetBone(kTail);
        // The later tail bones still exist and are still animated on a bobtail; no part of the
        // mesh is attached to them.
        k.AddEllipsoid(t0 + glm::vec3(0, 0.01f, -0.025f), {0.045f, 0.045f, 0.04f}, 5, 8,
                       calico ? l.marking2 : tail);
    } else {
        k.SetBone(kTail);
        // Adjoining capsules share a joint point, and their round ends keep the tail closed when
        // it curls.
        k.AddCapsule(t0, t1, 0.03f, 6, tail);
        k.SetBone(kTail1);
        k.AddCapsule(t1, t2, 0.028f, 6, tail);
        k.SetBone(kTail2);
        // The last tail bone has no child to end at, so the tip is given by a fixed offset. Tabby,
        // tuxedo and spotted cats get the tip in the marking colour.
        k.AddCapsule(t2, t2 + glm::vec3(0, 0.07f, 0.03f), 0.027f, 6,
                     tabby || tux || spotted ? l.marking : tail);
    }
    return k.Build("cat_" + l.key);
}

// ---------------------------------------------------------------- poses and clips

struct Pose {
    // Local turn of each bone. Positive x tips the head down and swings a hanging leg backwards;
    // negative x lifts the head and brings the leg forward.
    glm::vec3 rot[kBoneCount]{};  // degrees
    glm::vec3 pelvis{0.0f};       // offset of the pelvis
    glm::vec3 root{0.0f};         // offset of the skeleton root
    // An eye is shut by lowering y. Moves mostly assign it rather than add to it, as it is a
    // factor and not an offset.
    glm::vec3 eyes{1.0f};         // scale of the eyes
};

// The resting pose that a state's moves are added to. A stance other than sit or lie gets the
// standing pose, which is the bind pose with the head slightly raised.
Pose StanceBase(const std::string& stance) {
    Pose p;
    if (stance == "sit") {
        // Lowers the hips from 0.24 to 0.115. The chest is then raised by tilting the pelvis, not
        // by moving the front of the body.
        p.pelvis = {0, -0.125f, -0.01f};
        p.rot[kPelvis] = {-34, 0, 0};
        p.rot[kSpine] = {-4, 0, 0};
        p.rot[kSpine1] = {-3, 0, 0};
        // Haunches down: thighs forward along the ground, hind paws tucked back under them.
        p.rot[kLThigh] = p.rot[kRThigh] = {-52, -12, 0};
        p.rot[kLCalf] = p.rot[kRCalf] = {125, 0, 0};
        // Cancels the tilt of the body so the front legs stand straight: the pelvis, spine and
        // first upper spine add up to -34 - 4 - 3 = -41 degrees, and +41 brings the legs back to
        // vertical. Change one of the four and the others have to follow.
        p.rot[kLUpperArm] = p.rot[kRUpperArm] = {41, 0, 0};
        p.rot[kHead] = {28, 0, 0};
        p.rot[kTail] = {60, 0, 0};
        p.rot[kTail1] = {30, 0, 0};
    } else if (stance == "lie") {
        // A loaf: hind legs tucked under, front paws out in front.
        p.pelvis = {0, -0.12f, 0};
        p.rot[kLThigh] = p.rot[kRThigh] = {-88, 0, 0};
        // The thigh points forward at -88 degrees and the calf folds back over it by 172, so the
        // hind paw ends up close to the hip.
        p.rot[kLCalf] = p.rot[kRCalf] = {172, 0, 0};
        p.rot[kLUpperArm] = p.rot[kRUpperArm] = {-84, 0, 0};
        p.rot[kLForearm] = p.rot[kRForearm] = {0, 0, 0};
        p.rot[kHead] = {-8, 0, 0};
        p.rot[kTail] = {70, 25, 0};
        p.rot[kTail1] = {25, 20, 0};
    } else {
        p.rot[kHead] = {-4, 0, 0};
    }
    return p;
}

// Reads the stance from the state's name; a name with neither word counts as lying.
std::string StanceOf(const std::string& name) {
    if (name.find("stand") != std::string::npos) return "stand";
    if (name.find("sit") != std::string::npos) return "sit";
    return "lie";
}

// A case-sensitive search anywhere in the name. Since one name can hold several of the searched
// words, the order of the tests in the callers decides which move it gets.
bool Has(const std::string& name, const char* word) {
    return name.find(word) != std::string::npos;
}

// The phase of a clip (0..1) and the waves the moves are made of.
struct Wave {
    explicit Wave(float phase)
        : p(phase),
          s1(std::sin(tau * phase)),
          s2(std::sin(tau * phase * 2)),
          c1(std::cos(tau * phase)),
          bell(std::sin(glm::pi<float>() * phase)) {}
    static constexpr float tau = glm::two_pi<float>();
    // s1 and c1 make one cycle over the clip and s2 makes two.
    float p, s1, s2, c1;
    float bell;  // 0 -> 1 -> 0
};

// Walking and running: legs and arms in turn, the body bobbing; happy cats lift their tail.
void Gait(const std::string& n, const Wave& wave, Pose& q) {
    const float tau = Wave::tau, p = wave.p, s2 = wave.s2;
    const bool run = Has(n, "run");
    const float amp = run ? 42.0f : 26.0f, cycles = run ? 2.0f : 2.0f;
    // Two strides fit in one clip. The cosine runs a quarter cycle apart from the sine, so the
    // lower legs bend most while the upper legs pass through the middle of their swing.
    const float w = std::sin(tau * p * cycles), w2 = std::cos(tau * p * cycles);
    q.rot[kLThigh].x += amp * w;
    q.rot[kRThigh].x -= amp * w;
    q.rot[kLUpperArm].x -= amp * w;
    q.rot[kRUpperArm].x += amp * w;
    // Cutting off the negative half lets a calf bend one way only and rest for half a stride,
    // while the other calf takes the other half.
    q.rot[kLCalf].x += amp * 0.6f * std::max(0.0f, w2);
    q.rot[kRCalf].x += amp * 0.6f * std::max(0.0f, -w2);
    q.rot[kLForearm].x -= amp * 0.5f * std::max(0.0f, -w2);
    q.rot[kRForearm].x -= amp * 0.5f * std::max(0.0f, w2);
    // The absolute value lifts the body twice in a stride and does not let it sink below its
    // stance height.
    q.pelvis.y += (run ? 0.025f : 0.012f) * std::abs(w);
    if (run) q.rot[kSpine1].x += 8 * w2;
    q.rot[kTail].x += run ? 30.0f : 10.0f;
    if (Has(n, "happy")) {
        q.rot[kTail].x += 25;
        q.rot[kHead].z += 10 * s2;
    }
}

// Moves of the whole body: jumps, sleep, grooming, yawns, sneezes, chasing the tail.
bool BodyMove(const std::string& n, const Wave& w, Pose& q) {
    const float p = w.p, s1 = w.s1, s2 = w.s2, bell = w.bell;
    if (Has(n, "jump")) {
        // Crouch, spring, stretch out and land.
        const float crouch = p < 0.35f ? p / 0.35f : std::max(0.0f, 1.0f - (p - 0.35f) / 0.2f);
        const float stretch = p > 0.35f && p < 0.85f ? std::sin((p - 0.35f) / 0.5f * glm::pi<float>()) : 0.0f;
        q.pelvis.y -= 0.06f * crouch;
        q.rot[kLThigh].x -= 30 * crouch - 40 * stretch;
        q.rot[kRThigh].x -= 30 * crouch - 40 * stretch;
        q.rot[kLCalf].x += 50 * crouch;
        q.rot[kRCalf].x += 50 * crouch;
        q.rot[kLUpperArm].x -= 60 * stretch;
        q.rot[kRUpperArm].x -= 60 * stretch;
        q.rot[kTail].x += 40 * stretch;
        if (Has(n, "up")) q.rot[kPelvis].x -= 25 * stretch;
        if (Has(n, "down")) q.rot[kPelvis].x += 20 * stretch;
        return true;
    }
    if (Has(n, "sleep")) {
        // Curled up, breathing slowly, eyes shut.
        const float curl = Has(n, "_start") ? p : (Has(n, "_end") ? 1 - p : 1.0f);
        q.rot[kSpine].y += 18 * curl;
        q.rot[kSpine1].y += 18 * curl;
        q.rot[kSpine2].y += 14 * curl;
        q.rot[kHead].x += 30 * curl;
        q.rot[kHead].y += 40 * curl;
        q.rot[kTail].y += 60 * curl;
        q.rot[kTail1].y += 40 * curl;
        q.rot[kSpine1].x += 2 * s1 * curl;
        q.eyes.y = 1 - 0.9f * curl;
        return true;
    }
    if (Has(n, "groom")) {
        q.rot[kHead].y += 50;
        q.rot[kHead].x += 25 + 10 * s2;
        q.rot[kRUpperArm].x -= 50;
        q.rot[kRForearm].x -= 50 + 15 * s2;
        q.eyes.y = 0.3f;
        return true;
    }
    if (Has(n, "yawn")) {
        q.rot[kHead].x -= 30 * bell;
        q.rot[kSpine2].x -= 8 * bell;
        q.eyes.y = 1 - 0.85f * bell;
        return true;
    }
    if (Has(n, "sneeze")) {
        // These windows are narrow, and MakeClip samples a sneeze at just six phases. Phase 0.4
        // falls into the backward pull and 0.6 into the jerk; a different number of keys could
        // step over either one.
        const float jerk = p > 0.5f && p < 0.62f ? 1.0f : 0.0f;
        q.rot[kHead].x += 25 * jerk - 12 * (p > 0.3f && p < 0.5f ? 1.0f : 0.0f);
        q.eyes.y = jerk > 0 ? 0.1f : 1.0f;
        return true;
    }
    if (Has(n, "catchTail")) {
        q.root = {0, 0, 0};
        // One full turn over the clip, applied to the top bone so that the whole cat goes round.
        q.rot[kRoot].y += 360 * p;
        q.rot[kHead].y -= 40;
        q.rot[kRUpperArm].x -= 40 * std::max(0.0f, s2);
        return true;
    }
    return false;
}

// Play and food: butterflies, eating, hunting, refusing, rubbing, paw games.
bool PlayMove(const std::string& n, const Wave& w, Pose& q) {
    const float p = w.p, tau = Wave::tau, s1 = w.s1, s2 = w.s2, c1 = w.c1;
    if (Has(n, "catchbutterfly") || Has(n, "butterfly") || Has(n, "watchFly")) {
        q.rot[kHead].x -= 25 + 10 * s1;
        q.rot[kHead].y += 25 * c1;
        q.rot[kRUpperArm].x -= 100 * std::max(0.0f, s2);
        q.rot[kTail].x += 15;
        return true;
    }
    if (Has(n, "eatGrass") || Has(n, "eat") || Has(n, "Restaurant") || Has(n, "drinkshop") ||
        Has(n, "iceCream")) {
        q.rot[kNeck].x += 30 + 12 * std::max(0.0f, s2 * 2 > 0 ? s2 : 0.0f);
        q.rot[kHead].x += 25 + 8 * s2;
        return true;
    }
    if (Has(n, "GrassHopper") || Has(n, "beforehunt") || Has(n, "fishing")) {
        q.rot[kHead].x += 30;
        q.rot[kHead].y += 15 * s1;
        q.rot[kTail2].y += 25 * s2;
        q.pelvis.y -= Has(n, "beforehunt") ? 0.03f : 0.0f;
        return true;
    }
    if (Has(n, "refuse") || Has(n, "pose_no") || Has(n, "sulk")) {
        // Three shakes of the head in one clip, starting and ending at the middle.
        q.rot[kHead].y += 35 * std::sin(tau * p * 3);
        q.rot[kHead].x -= 10;
        return true;
    }
    if (Has(n, "rub") || Has(n, "interaction")) {
        q.rot[kHead].z += 18 * s1;
        q.rot[kSpine1].z += 6 * s1;
        q.eyes.y = 0.35f;
        q.rot[kTail].x += 20;
        return true;
    }
    if (Has(n, "twopair") || Has(n, "punch") || Has(n, "scratcher") || Has(n, "sandPlay") ||
        Has(n, "fighting")) {
        // A name with 02 anywhere uses the left paw: stand_twopair_play02 does,
        // stand_twopair_play01 does not, and sit_twopair02_play01_start does because of its first
        // number.
        const bool left = Has(n, "02") || Has(n, "sandPlay02");
        const int arm = left ? kLUpperArm : kRUpperArm, fore = left ? kLForearm : kRForearm;
        // Only the positive half of the wave lifts the paw, giving three separate strikes with a
        // rest between them.
        q.rot[arm].x -= 90 * std::max(0.0f, std::sin(tau * p * 3));
        q.rot[fore].x -= 20 * std::max(0.0f, std::sin(tau * p * 3));
        q.rot[kHead].y += left ? -10.0f : 10.0f;
        if (Has(n, "scratcher") || Has(n, "sandPlay")) {
            // The negated wave lifts the other paw in those rests, so scratching and digging
            // alternate between the two.
            q.rot[left ? kRUpperArm : kLUpperArm].x -= 90 * std::max(0.0f, -std::sin(tau * p * 3));
            q.rot[kHead].x += 15;
        }
        return true;
    }
    return false;
}

// Showing off: joy, poses, looking around, yoga, slides.
bool ShowMove(const std::string& n, const Wave& w, Pose& q) {
    const float p = w.p, tau = Wave::tau, s1 = w.s1, s2 = w.s2, c1 = w.c1, bell = w.bell;
    if (Has(n, "happy") || Has(n, "reaction") || Has(n, "springride") || Has(n, "teamVictory") ||
        Has(n, "delivery")) {
        // Four hops in a clip. The absolute value keeps the skeleton root from dropping below its
        // resting height.
        q.root.y += 0.06f * std::abs(std::sin(tau * p * 2));
        q.rot[kTail].x += 30;
        q.rot[kLUpperArm].x -= 30 * std::abs(s2);
        q.rot[kRUpperArm].x -= 30 * std::abs(s2);
        q.eyes.y = 0.4f;
        return true;
    }
    if (Has(n, "_pose_")) {
        // Paw gestures: waves, hearts, salutes, dabs; each pose its own mix.
        const uint32_t h = static_cast<uint32_t>(std::hash<std::string>{}(n));
        const float lift = 70.0f + static_cast<float>(h % 50);
        q.rot[kRUpperArm].x -= lift;
        q.rot[kRUpperArm].z += 10 * s1 * static_cast<float>(h % 3);
        if (Has(n, "heart") || Has(n, "ulaula") || Has(n, "ballet") || Has(n, "ok") || h % 4 == 0)
            q.rot[kLUpperArm].x -= lift;
        if (Has(n, "hello") || Has(n, "selfie")) q.rot[kRForearm].z += 30 * s2;
        q.rot[kHead].z += (Has(n, "tilt") || Has(n, "wink") || Has(n, "think")) ? 18.0f : 6 * s1;
        // Both spellings are needed because the search minds capitals and doubleWink does not
        // contain the lower-case word. One bone carries both eyes, so they close together.
        if (Has(n, "wink") || Has(n, "doubleWink")) q.eyes.y = 0.2f;
        if (Has(n, "dab")) q.rot[kHead].x += 30;
        if (Has(n, "ulaula")) q.rot[kSpine1].z += 12 * s1;
        return true;
    }
    if (Has(n, "lookaround") || Has(n, "Observatory") || Has(n, "lightHouse") || Has(n, "cave") ||
        Has(n, "hotAirBalloon") || Has(n, "balloonRider") || Has(n, "filmingSite") || Has(n, "photo")) {
        q.rot[kHead].y += 35 * s1;
        q.rot[kHead].x -= 6 * std::abs(c1);
        return true;
    }
    if (Has(n, "yoga")) {
        // The bell brings the arms up and back down within the clip, so it ends in the sitting
        // stance it began with.
        q.rot[kLUpperArm].x -= 110 * bell;
        q.rot[kRUpperArm].x -= 110 * bell;
        q.rot[kSpine2].x -= 10 * bell;
        q.eyes.y = 0.3f;
        return true;
    }
    if (Has(n, "slide") || Has(n, "tube")) {
        q.rot[kPelvis].x += 15 * s1;
        q.rot[kLUpperArm].x -= 60;
        q.rot[kRUpperArm].x -= 60;
        return true;
    }
    return false;
}

// What a state does on top of its stance, at phase p (0..1 over the clip).
void Act(const std::string& n, float phase, Pose& q) {
    const Wave w(phase);
    // Every cat breathes and moves its tail a little.
    q.rot[kTail1].y += 10 * w.s1;
    // Shifted by 0.8 radians against the bone before it, so the tail bends in a wave and not as
    // one stiff piece.
    q.rot[kTail2].y += 14 * std::sin(Wave::tau * w.p + 0.8f);
    // Tested before the other moves, since stand_walk_happy would otherwise match the word happy
    // in ShowMove and hop in place of walking.
    if (Has(n, "walk") || Has(n, "run")) {
        Gait(n, w, q);
        return;
    }
    if (Has(n, "trans_")) return;
    if (BodyMove(n, w, q) || PlayMove(n, w, q) || ShowMove(n, w, q)) return;
    // Waiting, sitting on things and the rest: a slow look and a tail wag.
    q.rot[kHead].y += 10 * w.s1;
    q.rot[kTail].y += 15 * w.s2;
    q.rot[kSpine1].x += 1.5f * w.s1;
}

// Writes one pose at time t, in seconds. Every bone gets a rotation key, even a zero one, so a
// clip states the whole skeleton and does not depend on the pose before it.
void KeyPose(AnimationClip& clip, float t, const Pose& q) {
    for (int b = 0; b < kBoneCount; ++b) {
        clip.SetEulerKey(BonePath(b), t, q.rot[b]);
        // Keys hold full local positions, so the bone's own offset has to be added to the pose's
        // offset. The other bones, the root aside, keep the place BuildCat gave them.
        if (b == kPelvis) clip.SetPositionKey(BonePath(b), t, kBones[b].local + q.pelvis);
        if (b == kRoot) clip.SetPositionKey(BonePath(b), t, kBones[b].local + q.root);
        if (b == kEyes) clip.SetScaleKey(BonePath(b), t, q.eyes);
    }
}

Pose PoseOf(const std::string& state, float p) {
    Pose q = StanceBase(StanceOf(state));
    Act(state, p, q);
    return q;
}

// Blends two poses part by part, with t = 0 giving a and t = 1 giving b. Angles are blended as
// plain degrees, axis by axis.
Pose Mix(const Pose& a, const Pose& b, float t) {
    Pose out;
    for (int i = 0; i < kBoneCount; ++i) out.rot[i] = glm::mix(a.rot[i], b.rot[i], t);
    out.pelvis = glm::mix(a.pelvis, b.pelvis, t);
    out.root = glm::mix(a.root, b.root, t);
    out.eyes = glm::mix(a.eyes, b.eyes, t);
    return out;
}

// Clip length in seconds, from the first rule that fits, so special cases have to stand above
// general ones. stand_facility_tube_start gets 1.6 and not the 0.8 of other start clips, and
// sit_interaction_rub00_ready_loop gets 0.8 because "_ready" is tested before "_loop".
float LengthOf(const std::string& n) {
    if (Has(n, "trans_")) return 0.5f;
    if (Has(n, "run")) return 0.6f;
    if (Has(n, "walk")) return 1.0f;
    // A jump turns towards the far side for a second before it leaps, so its clip runs past that.
    if (Has(n, "jump")) return 2.0f;
    // The rides' clips outlast the waits and moves their facility routines time against them.
    if (Has(n, "tube_start")) return 1.6f;
    if (n == "sit_facility_springride_start") return 1.5f;
    if (n == "sit_facility_springride_end") return 2.0f;
    if (n == "sit_facility_balloonRider_start") return 1.4f;
    if (n == "sit_facility_balloonRider_end") return 1.8f;
    if (Has(n, "_start") || Has(n, "_end") || Has(n, "_ready")) return 0.8f;
    if (Has(n, "refuse") || Has(n, "reaction") || Has(n, "sneeze")) return 1.2f;
    if (Has(n, "_loop") || Has(n, "sleep")) return 2.0f;
    if (Has(n, "_pose_")) return 2.0f;
    return 2.4f;
}

// Clips loop unless their name marks a single action. A plain "_ready" is not in the list, so
// stand_facility_tube_ready repeats.
bool LoopsOf(const std::string& n) {
    return !(Has(n, "trans_") || Has(n, "jump") || Has(n, "_start") || Has(n, "_end") || Has(n, "refuse") ||
             Has(n, "reaction") || Has(n, "sneeze") || Has(n, "yawn"));
}

// The clip's name sets length, looping and number of keys; motionOf sets the poses that are
// sampled.
std::shared_ptr<AnimationClip> MakeClip(const std::string& clipName, const std::string& motionOf) {
    auto clip = std::make_shared<AnimationClip>(clipName, LengthOf(clipName), LoopsOf(clipName));
    // Gaits need closer keys because they hold two strides: 17 keys make 16 steps, or 8 for each
    // stride. With 9 keys a stride would have just 4.
    const int keys = Has(clipName, "walk") || Has(clipName, "run") ? 17 : (clip->loop ? 9 : 6);
    for (int i = 0; i < keys; ++i) {
        const float p = static_cast<float>(i) / static_cast<float>(keys - 1);
        // The last key of a loop has p = 1, which fmod turns into phase 0, so the first and last
        // poses are identical and the loop closes. A single action keeps phase 1 and shows its
        // true end.
        KeyPose(*clip, p * clip->length, PoseOf(motionOf, clip->loop ? std::fmod(p, 1.0f) : p));
    }
    if (Has(clipName, "walk") || Has(clipName, "run")) {
        // The two events lie half a clip apart, so the steps stay even across the loop point: at
        // 0.25 and 0.75 seconds for a walk, 0.15 and 0.45 for a run.
        clip->AddEvent(clip->length * 0.25f, "FootStep");
        clip->AddEvent(clip->length * 0.75f, "FootStep");
    }
    return clip;
}

// The motion comes from the two stances alone; the clip's name is just a label and may name the
// opposite direction.
std::shared_ptr<AnimationClip> MakeTransitionClip(const std::string& clipName, const std::string& from,
                                                  const std::string& to) {
    auto clip = std::make_shared<AnimationClip>(clipName, 0.5f, false);
    const Pose a = StanceBase(from), b = StanceBase(to);
    for (int i = 0; i <= 4; ++i) {
        const float t = static_cast<float>(i) / 4.0f;
        Pose q = Mix(a, b, t);
        // Lifts the hips by up to 0.02 halfway through. The sine is zero at both ends, so the clip
        // still meets both stances.
        q.pelvis.y += 0.02f * std::sin(glm::pi<float>() * t);
        KeyPose(*clip, t * clip->length, q);
    }
    return clip;
}

// Touches nothing but the scale of the eyes, so it can run over whatever the body is doing. The
// lids close in 0.08 seconds and take 0.1 to open again.
std::shared_ptr<AnimationClip> BlinkClip() {
    auto clip = std::make_shared<AnimationClip>("blink", 0.18f, false);
    clip->SetScaleKey(BonePath(kEyes), 0.0f, glm::vec3(1.0f));
    clip->SetScaleKey(BonePath(kEyes), 0.08f, glm::vec3(1.0f, 0.1f, 1.0f));
    clip->SetScaleKey(BonePath(kEyes), 0.18f, glm::vec3(1.0f));
    return clip;
}

std::shared_ptr<AnimatorController> MakeCatController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "CatAnimatorController";
    c->AddParameter("Velocity", AnimatorParameterType::Float);
    c->AddParameter("Rotation", AnimatorParameterType::Float);
    c->AddParameter("blink", AnimatorParameterType::Trigger);
    std::map<std::string, std::shared_ptr<AnimationClip>> clips;
    for (const std::string& n : CatAnimStateNames()) {
        // Cuts the eight letters of "_reverse" from the end, so stand_facility_tube_ready_reverse
        // and stand_facility_tube_ready become two states with one clip.
        const std::string base = Has(n, "_reverse") ? n.substr(0, n.size() - 8) : n;
        auto& clip = clips[base];
        if (!clip) clip = MakeClip(base, base);
        c->AddState(n, clip);
    }
    // Stance changes; three of them share the clip (and length) of the opposite direction, each
    // still moving its own way.
    const char* stances[] = {"lie", "sit", "stand"};
    // From state name to clip name. A shared entry still gets a clip object of its own, so two
    // clips can carry the same name and a search by clip name cannot tell the directions apart.
    const std::map<std::string, std::string> shared = {{"trans_stand-lie", "trans_lie-stand"},
                                                       {"trans_lie-sit", "trans_sit-lie"},
                                                       {"trans_sit-stand", "trans_stand-sit"}};
    for (const char* from : stances)
        for (const char* to : stances) {
            // Compared as strings, because comparing the char pointers would test addresses and
            // not text. Leaving out equal pairs gives six states.
            if (std::string(from) == to) continue;
            const std::string state = std::string("trans_") + from + "-" + to;
            auto it = shared.find(state);
            c->AddState(state, MakeTransitionClip(it == shared.end() ? state : it->second, from, to));
        }
    c->layers[0].defaultState = "stand_idle_lookaround";
    // The eyes blink on their own layer when the "blink" trigger is set.
    const int face = c->AddLayer("Face", 1.0f);
    // This clip has no keys of its own. It gives the face layer a state to rest in between blinks.
    auto open = std::make_shared<AnimationClip>("eyes_open", 1.0f, true);
    c->AddState("eyes_open", open, face);
    auto& blink = c->AddState("blink", BlinkClip(), face);
    auto& back = blink.AddTransition("eyes_open");
    // Leaves the blink once its clip has played through, with no blend, so the layer is ready for
    // the next trigger after 0.18 seconds.
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    back.duration = 0;
    c->AddAnyStateTransition("blink", face).When(AnimatorConditionMode::If, "blink").duration = 0;
    c->layers[static_cast<size_t>(face)].defaultState = "eyes_open";
    return c;
}

}  // namespace

// The names are more than labels: their words decide stance, motion, length and looping, so
// renaming a state can change how it moves. A name added here gets its clip and state from
// MakeCatController without further code.
const std::vector<std::string>& CatAnimStateNames() {
    static const std::vector<std::string> names = {
        // basic
        "stand_idle_lookaround", "stand_walk", "stand_run", "sit_idle_lookaround", "sit_idle_wait",
        "sit_idle_yawn", "sit_idle_catchbutterfly", "sit_idle_eatGrass", "sit_idle_catchTail",
        "sit_idle_sleep", "sit_idle_sneeze", "sit_idle_watchGrassHopper", "lie_idle_groom01",
        "lie_idle_groom02", "lie_idle_sleep_start", "lie_idle_sleep_loop", "lie_idle_sleep_end",
        "lie_idle_sleep2_start", "lie_idle_sleep2_loop", "lie_idle_sleep2_end", "lie_idle_yawn",
        "stand_jump_down", "stand_jump_forward", "stand_jump_forward_force", "stand_jump_up",
        // facility
        "lie_facility_sunbed01", "lie_facility_sunbed02", "sit_facility_drinkshop_start",
        "sit_facility_drinkshop_loop", "sit_facility_drinkshop_end", "sit_facility_fishing",
        "stand_facility_tube_ready", "stand_facility_tube_ready_reverse", "stand_facility_tube_start",
        "stand_facility_tube_start_reverse", "stand_facility_tube_loop", "sit_facility_springride_start",
        "sit_facility_springride_loop", "sit_facility_springride_end", "sit_facility_scratcher",
        "sit_facility_yogaBooth_start", "sit_facility_yogaBooth_loop", "sit_facility_yogaBooth_end",
        "sit_facility_fancyRestaurant_start", "sit_facility_fancyRestaurant_loop",
        "sit_facility_fancyRestaurant_end", "sit_facility_balloonRider_start",
        "sit_facility_balloonRider_loop", "sit_facility_balloonRider_end", "sit_facility_cave",
        "sit_facility_waterfallObservatory_start", "sit_facility_waterfallObservatory_loop",
        "sit_facility_waterfallObservatory_end", "sit_facility_stoneMountainObservatory00_start",
        "sit_facility_stoneMountainObservatory00_loop", "sit_facility_stoneMountainObservatory00_end",
        "sit_facility_stoneMountainObservatory01", "stand_walk_happy", "stand_run_fast",
        "sit_facility_butterflyField", "sit_facility_filmingSite", "sit_facility_hotAirBalloon_loop",
        "sit_facility_lightHouse_start", "sit_facility_lightHouse_loop", "sit_facility_lightHouse_end",
        "sit_facility_sandPlay01", "sit_facility_sandPlay02", "sit_facility_catTree01_start",
        "sit_facility_catTree01_loop", "sit_facility_catTree01_end", "sit_facility_catTree02_start",
        "sit_facility_catTree02_loop", "sit_facility_catTree02_end", "sit_facility_catTree01_slide",
        "sit_facility_catTree02_slide",
        // action
        "stand_twopair_play01", "stand_twopair_play02", "sit_reaction_jump", "sit_twopair02_play01_start",
        "sit_twopair02_play01_loop", "sit_twopair02_play01_end", "sit_twopair_watchFly_play01",
        "sit_twopair_watchFly_play02", "sit_twopair_bothering_play01", "sit_twopair_bothering_play02",
        "sit_twopair_punch_play01", "sit_twopair_punch_play02",
        // event
        "sit_event_happy", "sit_event_delivery", "sit_event_checkDeliveryBox", "sit_event_eat",
        "sit_event_eatChuru_loop",
        // pose
        "sit_pose_angry", "sit_pose_ballet", "sit_pose_beforehunt", "sit_pose_boast", "sit_pose_chu",
        "sit_pose_clumsy_loop", "sit_pose_crossedEye", "sit_pose_dab", "sit_pose_doubleWink",
        "sit_pose_failure", "sit_pose_fighting", "sit_pose_heart", "sit_pose_heart_loop", "sit_pose_hello",
        "sit_pose_no", "sit_pose_ok", "sit_pose_punch", "sit_pose_salute", "sit_pose_selfie",
        "sit_pose_shame", "sit_pose_teamVictory_loop", "sit_pose_think_loop", "sit_pose_tiltRight_loop",
        "sit_pose_ulaula_loop", "sit_pose_wink", "sit_pose_zoneOut_loop",
        // interaction
        "sit_interaction_ready", "sit_interaction_refuse01", "sit_interaction_refuse02",
        "sit_interaction_refuse03", "sit_interaction_rub01_onGoing_loop", "sit_interaction_rub01_ready_loop",
        "sit_interaction_rub00_onGoing_loop", "sit_interaction_rub00_ready_end",
        "sit_interaction_rub00_ready_loop", "sit_interaction_rub00_ready_start",
        "sit_interaction_rub02_onGoing_loop", "sit_interaction_rub02_ready_end",
        "sit_interaction_rub02_ready_loop", "sit_interaction_rub02_ready_start",
        "sit_interaction_sulk_lookaround",
        // decoration action
        "sit_decoaction_cherryBlossom_cushionSeat", "sit_decoaction_summer_surfingPhotoZone",
        "sit_decoaction_summer_iceCream", "sit_decoaction_fall_rockingChair"};
    return names;
}

// The order is that of BoneId, so a position in this list is also the bone's index.
const std::vector<std::string>& CatBoneNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Bone& b : kBones) out.push_back(b.name);
        return out;
    }();
    return names;
}

// A change made through the returned pointer reaches the cats that share it, not just one.
std::shared_ptr<AnimatorController> CatAnimatorController() {
    // Made once per program: every cat shares the states and clips.
    static const std::shared_ptr<AnimatorController> controller = MakeCatController();
    return controller;
}

// Builds the tree of objects: the root with animator and shadow, under it the scaled "Model", and
// under that the bones and the skinned body. The bones must be in place before the bind poses are
// taken, and the bind poses before an animation moves the bones.
GameObject* BuildCat(const std::string& kindKey) {
    // For an unknown kind this is the first row, so the object's name and the mesh go by that
    // row's key and not by kindKey.
    const CatLook& look = LookOf(kindKey);
    GameObject* root = GameObject::Create("Cat_" + look.key);
    GameObject* model = GameObject::Create("Model", root->transform());
    // Cats are drawn a little larger than life next to the buildings, so they read from the camera.
    model->transform()->set_localScale(glm::vec3(kCatScale));
    std::vector<Transform*> bones(kBoneCount, nullptr);
    for (int b = 0; b < kBoneCount; ++b) {
        Transform* parent =
            kBones[b].parent < 0 ? model->transform() : bones[static_cast<size_t>(kBones[b].parent)];
        GameObject* go = GameObject::Create(kBones[b].name, parent);
        go->transform()->set_localPosition(kBones[b].local);
        bones[static_cast<size_t>(b)] = go->transform();
    }
    // One body mesh per kind, shared by every cat of that kind.
    static std::map<std::string, std::shared_ptr<Mesh>> meshes;
    // Unknown kinds find the first row's mesh here instead of building another. The map is static
    // and keeps its meshes for later cats.
    auto& mesh = meshes[look.key + "/" + look.pattern];
    if (!mesh) mesh = BuildCatMesh(look);
    GameObject* body = GameObject::Create("body", model->transform());
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = mesh;
    skin->set_sharedMaterial(LitMaterial());
    // The mesh is built in the model's own (unscaled) space: bind poses take it from there into each bone.
    const glm::mat4 modelToWorld = model->transform()->localToWorldMatrix();
    for (int b = 0; b < kBoneCount; ++b) {
        // Added in BoneId order, since the mesh refers to bones by the numbers passed to SetBone.
        skin->bones.emplace_back(bones[static_cast<size_t>(b)]);
        // Takes a point from model space to the world and then into the bone. A point at the thigh
        // joint (-0.065, 0.22, -0.13) lands on (0, 0, 0) of that bone. The model's scale and the
        // cat's place in the world are in both matrices and cancel out.
        skin->bindposes.push_back(bones[static_cast<size_t>(b)]->worldToLocalMatrix() * modelToWorld);
    }
    skin->rootBone = Ref<Transform>(bones[kRoot]);
    // Every pose stays inside this box around the skeleton root.
    skin->localBounds = Bounds({0, 0.3f, 0.05f}, {0.9f, 0.9f, 1.0f});  // in the root bone's (scaled) space
    // Sits on the root because the clip paths begin with "Model/", which is the child of this
    // object.
    auto* animator = root->AddComponent<Animator>();
    animator->set_runtimeAnimatorController(CatAnimatorController());
    auto* shadow = root->AddComponent<BlobShadow>();
    // The shadow belongs to the unscaled root, so the scale is multiplied in by hand: 0.28 * 1.7 =
    // 0.476.
    shadow->radius = 0.28f * kCatScale;
    shadow->opacity = 0.35f;
    return root;
}

}  // namespace models
