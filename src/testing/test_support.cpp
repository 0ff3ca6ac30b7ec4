/*
 * Gives tests their folders, raw file contents and an environment without proxies. TestDataDir
 * reads the environment on each call, so it follows the folder set before every test, while
 * ShippedContentDir falls back to a path fixed at build time.
 */
#include "testing/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/resources.h"

#ifndef VELMORA_CONTENT_DIR
#define VELMORA_CONTENT_DIR "content"
#endif

namespace engine::testing {

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::filesystem::path> MovedAsideCopies(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> found;
    const std::string prefix = path.filename().string() + ".corrupt-";
    // With an error code, a folder that cannot be opened yields an empty range instead of an
    // exception, so the result is simply empty.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
}

std::string TestDataDir() {
    const char* dir = std::getenv("VELMORA_DATA_DIR");
    return dir ? dir : std::string();
}

std::string ShippedContentDir() {
    const char* env = std::getenv("VELMORA_CONTENT_DIR");
    return env && *env ? env : VELMORA_CONTENT_DIR;
}

ShippedContentTest::ShippedContentTest() {
    // The base constructor has already built the engine when the content root changes here.
    Resources::SetContentRoot(ShippedContentDir());
}

void NoProxyEnvironment::SetUp() {
    for (const char* var :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(var);
    setenv("no_proxy", "*", 1);
}

}  // namespace engine::testing
