#pragma once
// The save texts kept aside: a local save that could not be read, or read only in part (fields
// defaulted, clamped or left out), is kept before anything can write over it. The newest is under
// PlayData::UnreadableSaveKey, the older ones under that key + ".1" up to ".4", each with its UTC
// time under the key + ".time"; a sixth pushes the oldest out.
#include <string>
#include <vector>

struct KeptAsideSaves {
    static constexpr int Count = 5;
    struct Entry {
        std::string text;
        std::string time;
    };
    // Newest first.
    static std::vector<Entry> List();
    // Keeps `text` aside (the same text as the newest is not kept twice) and syncs the store.
    static void Keep(const std::string& text);
    // Brings the kept text `index` (0 = newest) back as the stored save, read at the next load; the
    // stored save it replaces is kept aside first, so nothing is lost either way. False (logged)
    // when there is no such text.
    static bool Restore(int index);
    // Where the kept texts are: the preferences store's file and the key of the newest.
    static std::string Location();
};
