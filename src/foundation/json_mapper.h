#pragma once
// The JSON forms of vectors and rotations wherever the game writes records: a 3-vector is an
// object {"x","y","z"} and a quaternion {"w","x","y","z"}, in that order; floats are written in
// their shortest form that reads back the same (0.1, not 0.10000000149011612).
// Include this header wherever a record with such a field is written or read.
#include <initializer_list>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/json/record.h"

namespace engine::json {

template <>
struct Codec<glm::vec3> {
    static void Write(const glm::vec3& v, Value& out) {
        out = Value::object();
        out["x"] = FloatValue(v.x);
        out["y"] = FloatValue(v.y);
        out["z"] = FloatValue(v.z);
    }
    static bool Read(const Value& in, glm::vec3& v, std::string& error) {
        glm::vec3 r{0.0f};
        if (!ReadMembers(in, {&r.x, &r.y, &r.z}, {"x", "y", "z"}, error)) return false;
        v = r;
        return true;
    }

    // Reads the numeric members `names` into `targets`; an absent member keeps its value.
    static bool ReadMembers(const Value& in, std::initializer_list<float*> targets,
                            std::initializer_list<const char*> names, std::string& error) {
        if (!in.is_object()) {
            error = "not an object";
            return false;
        }
        auto target = targets.begin();
        for (const char* name : names) {
            float* out = *target++;
            auto it = in.find(name);
            if (it == in.end()) continue;
            if (!it->is_number()) {
                error = std::string("member ") + name + " is not a number";
                return false;
            }
            *out = static_cast<float>(it->get<double>());
        }
        return true;
    }
};

template <>
struct Codec<glm::quat> {
    static void Write(const glm::quat& q, Value& out) {
        out = Value::object();
        out["w"] = FloatValue(q.w);
        out["x"] = FloatValue(q.x);
        out["y"] = FloatValue(q.y);
        out["z"] = FloatValue(q.z);
    }
    static bool Read(const Value& in, glm::quat& q, std::string& error) {
        glm::quat r{1.0f, 0.0f, 0.0f, 0.0f};
        if (!Codec<glm::vec3>::ReadMembers(in, {&r.w, &r.x, &r.y, &r.z}, {"w", "x", "y", "z"}, error)) return false;
        q = r;
        return true;
    }
};

}  // namespace engine::json
