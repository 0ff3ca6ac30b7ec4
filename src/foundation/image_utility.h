#pragma once
// Saving and loading pictures (PNG bytes) in the "images" folder of the persistent data folder.
// Image names are plain file names: a name with a path separator or ".." is refused.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ImageUtility {
public:
    inline static const std::string IMAGE_DIRECTORY = "images";

    // <persistentDataPath>/images/<imageName>; nothing (logged) for a name that is not a plain file name.
    static std::optional<std::string> GetPath(const std::string& imageName);
    static bool IsPlainFileName(const std::string& name);

    static bool SaveThumbnail(const std::vector<uint8_t>& bytes, const std::string& imageName);
    // Creates the folder when needed and replaces the file.
    static bool SaveImage(const std::vector<uint8_t>& bytes, const std::string& path);
    static std::optional<std::vector<uint8_t>> CopyImage(const std::string& sourceName, const std::string& targetName);
    static std::optional<std::vector<uint8_t>> LoadImage(const std::string& path);
    static void RemoveCacheImages();
    static void Remove(const std::string& path);
};
