#pragma once
// Whether this is a development build: set for the whole build by the CMake option
// VELMORA_DEVELOPMENT_BUILD (1 or 0). The developer tools and the short development timings exist
// only in a development build; the one run-time question is engine::Application::isDevelopmentBuild().
#ifndef VELMORA_DEVELOPMENT_BUILD
#define VELMORA_DEVELOPMENT_BUILD 0
#endif

namespace engine {

inline constexpr bool kDevelopmentBuild = VELMORA_DEVELOPMENT_BUILD != 0;

}  // namespace engine
