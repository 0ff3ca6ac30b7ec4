#include "testing/test_support.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/resources.h"

#ifndef VELMORA_CONTENT_DIR
#define VELMORA_CONTENT_DIR "content"
#endif

namespace engine::testing {

std::string TestDataDir() {
    const char* dir = std::getenv("VELMORA_DATA_DIR");
    return dir ? dir : std::string();
}

std::string ShippedContentDir() {
    const char* env = std::getenv("VELMORA_CONTENT_DIR");
    return env && *env ? env : VELMORA_CONTENT_DIR;
}

ShippedContentTest::ShippedContentTest() { Resources::SetContentRoot(ShippedContentDir()); }

}  // namespace engine::testing
