#pragma once
// Where the costume fitting tool writes: its fits (the costume table in the form the game reads from
// content/data/costume_data.json), its camera presets and its thumbnails. Every file goes into one
// authoring folder: the folder the command line named (--authoring-dir), else "authoring" in the
// data folder. Nothing is ever written into the content folder the game is reading, and a file name
// must be a plain file name (no folder part, no "." or ".."), so a costume key or a cat name cannot
// steer a write elsewhere. Each write goes through a temporary file and a rename: an interrupted
// write leaves the old file as it was.
#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <optional>
#include <string>
#include <string_view>

class CostumeData;

namespace costume_tool_files {

inline const std::string kCostumeTableFile = "costume_data.json";
inline const std::string kCameraPresetsFile = "costume_cam_presets.json";

// The host's --authoring-dir (already resolved from the caller's folder); empty: the data folder's.
void SetFolderFromCommandLine(std::string folder);
const std::string& FolderFromCommandLine();

// The authoring folder, made when it is the data folder's own and missing; none (the reason in *why)
// when the named folder does not exist, is no folder, or lies in the content folder.
std::optional<std::string> Folder(std::string* why = nullptr);

// A plain file name: not empty, at most 255 bytes, not "." or "..", no '/', '\\', NUL or other control
// character.
bool IsPlainFileName(std::string_view name);

// The full path `name` gets in the authoring folder; none (logged) when the name is not plain or the
// folder cannot be used.
std::optional<std::string> PathOf(const std::string& name);

// Writes `bytes` as `name` in the authoring folder through a temporary file and a rename; false
// (logged with the reason) when refused or when the write fails. *path gets the file's full path.
bool Write(const std::string& name, std::string_view bytes, std::string* path = nullptr);
// The file `name` of the authoring folder; none when it is not there (or the name is not plain).
std::optional<std::string> Read(const std::string& name);

// The costume table as the game reads it: one part a line, fields in the table's order, numbers in
// their shortest form that reads back to the same value.
std::string CostumeTableJson(const CostumeData& table);

}  // namespace costume_tool_files
#endif
