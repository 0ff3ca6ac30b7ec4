#include "devtools/costume_tool/costume_tool_files.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "costumes/costume_data.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

using engine::Log;
namespace fs = std::filesystem;

namespace costume_tool_files {
namespace {

std::string& CommandLineFolder() {
    static std::string folder;
    return folder;
}

fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    if (ec) return path.lexically_normal();
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : canonical;
}

bool IsInside(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

// A float in its shortest form that reads back as the same float, with a ".0" on whole numbers, as
// the content's tables write them.
std::string Number(float v) {
    if (v == 0.0f) v = 0.0f;  // no "-0.0"
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, ec == std::errc() ? end : buf);
    if (s.find_first_of(".eE") == std::string::npos && s != "inf" && s != "-inf" && s != "nan") s += ".0";
    return s;
}

std::string Text(const std::string& s) { return nlohmann::json(s).dump(); }

void Vec(std::ostringstream& out, const float* v, int n) {
    out << '[';
    for (int i = 0; i < n; ++i) out << (i ? "," : "") << Number(v[i]);
    out << ']';
}

void Part(std::ostringstream& out, const CostumePartData& p) {
    out << "{\"name\":" << Text(p.name) << ",\"category\":" << static_cast<int>(p.category)
        << ",\"setName\":" << Text(p.setName) << ",\"costumeGrade\":" << static_cast<int>(p.costumeGrade)
        << ",\"intimacyGrade\":" << p.intimacyGrade << ",\"isOpen\":" << (p.isOpen ? "true" : "false")
        << ",\"getCategory\":" << static_cast<int>(p.getCategory)
        << ",\"isKoreanBuildOnly\":" << (p.isKoreanBuildOnly ? "true" : "false") << ",\"targetNameCatListPairs\":[";
    for (size_t b = 0; b < p.targetNameCatListPairs.size(); ++b) {
        const TargetNameCatListPair& bone = p.targetNameCatListPairs[b];
        out << (b ? "," : "") << "{\"targetTransformName\":" << Text(bone.targetTransformName)
            << ",\"costumePrefab\":" << Text(bone.costumePrefab) << ",\"catCostumeTransformPairs\":[";
        for (size_t f = 0; f < bone.catCostumeTransformPairs.size(); ++f) {
            const CatCostumeTransformPair& fit = bone.catCostumeTransformPairs[f];
            const MinTransform& t = fit.costumeTransform;
            const float q[4] = {t.rotation.x, t.rotation.y, t.rotation.z, t.rotation.w};
            out << (f ? "," : "") << "{\"catMeshName\":" << Text(fit.catMeshName)
                << ",\"costumeTransform\":{\"localPosition\":";
            Vec(out, &t.position.x, 3);
            out << ",\"localRotation\":";
            Vec(out, q, 4);
            out << ",\"localScale\":";
            Vec(out, &t.scale.x, 3);
            out << "}}";
        }
        out << "]}";
    }
    out << "]}";
}

}  // namespace

void SetFolderFromCommandLine(std::string folder) { CommandLineFolder() = std::move(folder); }
const std::string& FolderFromCommandLine() { return CommandLineFolder(); }

std::optional<std::string> Folder(std::string* why) {
    auto refuse = [why](const std::string& reason) -> std::optional<std::string> {
        if (why) *why = reason;
        return std::nullopt;
    };
    std::error_code ec;
    fs::path folder;
    if (!CommandLineFolder().empty()) {
        folder = CommandLineFolder();
        if (!fs::is_directory(folder, ec)) return refuse("the authoring folder " + folder.string() + " is no folder");
    } else {
        const std::string data = engine::Application::persistentDataPath();
        if (data.empty()) return refuse("there is no data folder");
        folder = fs::path(data) / "authoring";
        fs::create_directories(folder, ec);
        if (!fs::is_directory(folder, ec)) return refuse("the authoring folder " + folder.string() + " cannot be made");
    }
    const fs::path resolved = Resolved(folder);
    const std::string& content = engine::Resources::ContentRoot();
    if (!content.empty() && IsInside(resolved, Resolved(content)))
        return refuse("the authoring folder " + folder.string() + " lies in the content folder " + content +
                      ", which the game reads; the tool writes elsewhere");
    return resolved.string();
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

std::optional<std::string> PathOf(const std::string& name) {
    if (!IsPlainFileName(name)) {
        Log::Error("CostumeTool: '" + name + "' is no plain file name; nothing is written");
        return std::nullopt;
    }
    std::string why;
    const auto folder = Folder(&why);
    if (!folder) {
        Log::Error("CostumeTool: " + why);
        return std::nullopt;
    }
    return (fs::path(*folder) / name).string();
}

bool Write(const std::string& name, std::string_view bytes, std::string* path) {
    const auto target = PathOf(name);
    if (!target) return false;
    if (path) *path = *target;
    const std::string tmp = *target + ".tmp";
    {
        errno = 0;
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            Log::Error("CostumeTool: cannot write " + *target + ": " + (errno ? std::strerror(errno) : "cannot create it"));
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            Log::Error("CostumeTool: cannot write " + *target + ": " + (errno ? std::strerror(errno) : "the write failed"));
            out.close();
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), target->c_str()) != 0) {
        Log::Error("CostumeTool: cannot replace " + *target + ": " + std::strerror(errno));
        std::remove(tmp.c_str());
        return false;
    }
    Log::Info("CostumeTool: wrote " + *target);
    return true;
}

std::optional<std::string> Read(const std::string& name) {
    if (!IsPlainFileName(name)) return std::nullopt;
    std::string why;
    const auto folder = Folder(&why);
    if (!folder) return std::nullopt;
    std::ifstream in(fs::path(*folder) / name, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string CostumeTableJson(const CostumeData& table) {
    std::ostringstream out;
    out << "{\"costumePartList\": [\n";
    for (size_t i = 0; i < table.costumePartList.size(); ++i) {
        if (i) out << ",\n";
        Part(out, table.costumePartList[i]);
    }
    out << "\n]}\n";
    return out.str();
}

}  // namespace costume_tool_files
#endif
