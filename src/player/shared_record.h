#pragma once
// Records the save shares by reference. Scene objects and managers keep a handle on the record of
// their facility, cat, slot or quest while the save's lists grow; lists of shared records keep every
// handle valid across additions. The JSON layer writes a shared record as the record itself (never
// null: an empty handle writes the record's defaults) and reads it into a fresh record.
#include <memory>
#include <string>
#include <vector>

#include "platform/json/record.h"

template <class T>
using SharedList = std::vector<std::shared_ptr<T>>;
