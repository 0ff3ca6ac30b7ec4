/*
 * Plain value holders filled from outside: nothing here parses or checks a field, and the dates
 * stay as text. Three of the four records can turn themselves into one labelled line.
 */
#pragma once
// Records read from the realtime database for the season event, the notices and the coupons.
#include <string>

struct SeasonData {
    std::string seasonName;
    std::string startTime;
    std::string endTime;
    std::string ToString() const {
        return "seasonName: " + seasonName + ", startTime: " + startTime + ", endTime: " + endTime;
    }
};

struct NoticeTextData {
    std::string ChineseTraditional, ChineseSimplified, English, Japanese, Korean;
    std::string ToString() const {
        return "ChineseTraditional: " + ChineseTraditional + ", ChineseSimplified: " + ChineseSimplified +
               ", English: " + English + ", Japanese: " + Japanese + ", Korean: " + Korean;
    }
};

struct NoticeImageData {
    std::string Show, Version, OnClickAction;
    std::string ChineseTraditional, ChineseSimplified, English, Japanese, Korean;
    std::string ChineseTraditionalLinkAndroid, ChineseSimplifiedLinkAndroid, EnglishLinkAndroid,
        JapaneseLinkAndroid, KoreanLinkAndroid;
    std::string ChineseTraditionalLinkIOS, ChineseSimplifiedLinkIOS, EnglishLinkIOS, JapaneseLinkIOS,
        KoreanLinkIOS;
    // Unlike the strings, which start empty by themselves, a float member has no value until one
    // is given, hence the 0.
    float ScreenWidthRatio = 0;
    // The text covers Show, Version and English alone, so two notices that differ in a link,
    // another language or the ratio can give the same line.
    std::string ToString() const {
        return "Show: " + Show + ", Version: " + Version + ", English: " + English;
    }
};

struct CouponData {
    int gem = 0;
    std::string reward;
    std::string t;
    std::string uid;
};
