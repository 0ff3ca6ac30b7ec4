#pragma once
// The simple name of a type ("GameData", not "ns::GameData"), used for resource names and log texts.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

template <class T>
const std::string& TypeNameOf() {
    static const std::string name = [] {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string full = (status == 0 && demangled) ? demangled.get() : typeid(T).name();
        // Template arguments may hold "::" too; only the part before the first '<' counts.
        const std::string head = full.substr(0, full.find('<'));
        const auto pos = head.rfind("::");
        return pos == std::string::npos ? full : full.substr(pos + 2);
    }();
    return name;
}
