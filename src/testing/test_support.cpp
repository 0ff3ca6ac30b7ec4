#include "testing/test_support.h"

#include <cstdlib>
#include <filesystem>

namespace engine::testing {

std::string TestDataDir() {
    const char* dir = std::getenv("VELMORA_DATA_DIR");
    return dir ? dir : std::string();
}

}  // namespace engine::testing
