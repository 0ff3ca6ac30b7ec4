/*
 * Numbers objects from an atomic counter starting at 1; a copy takes the name but gets a new id.
 */
#include "platform/core/object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int> g_nextInstanceId{1};
}

Object::Object() : instanceId_(g_nextInstanceId++) {}
Object::Object(const Object& other) : std::enable_shared_from_this<Object>(), name_(other.name_), instanceId_(g_nextInstanceId++) {}
Object::~Object() = default;

}  // namespace engine
