#pragma once
// Asking a time server for the time: a request whose answer carries the server's time in its Date
// header.
//
// Besides http and https addresses, the address "device-clock:" names a time source that needs no
// network: the machine's own clock answers as the time server would (status 200 and a Date header
// of the device's UTC time), through the same main-thread queue, one frame later. Local runs use it
// by default, so the game plays offline; a real deployment names an https server in the edition
// settings.
#include <string>
#include <string_view>

#include "platform/core/datetime.h"
#include "platform/net/web_request.h"

namespace engine {

inline constexpr const char* kDeviceClockTimeSource = "device-clock:";

bool IsDeviceClockTimeSource(std::string_view url);

// Whether the text is an absolute address with a scheme (and a host for http and https).
bool IsAbsoluteUri(std::string_view url);

// The fixed-width HTTP date of a UTC date-time: "Sun, 06 Nov 1994 08:49:37 GMT".
std::string FormatHttpDate(DateTime utc);

enum class TimeRequestMethod { Head, Get };

// Sends the request (or asks the device clock) and runs `done` on the main thread.
void RequestServerTime(const std::string& url, TimeRequestMethod method, WebRequestOptions options,
                       WebRequest::Callback done, std::shared_ptr<MainThreadQueue> queue = nullptr);

}  // namespace engine
