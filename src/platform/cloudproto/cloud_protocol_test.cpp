#include "platform/cloudproto/cloud_protocol.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(CloudProtocol, EveryCodeHasANameThatReadsBack) {
    for (CloudErrorCode code :
         {CloudErrorCode::None, CloudErrorCode::NotFound, CloudErrorCode::PermissionDenied,
          CloudErrorCode::Unauthenticated, CloudErrorCode::Unavailable, CloudErrorCode::Internal,
          CloudErrorCode::FailedPrecondition, CloudErrorCode::InvalidArgument, CloudErrorCode::Aborted})
        EXPECT_EQ(CloudErrorFromName(CloudErrorName(code)), code) << CloudErrorName(code);
    EXPECT_STREQ(CloudErrorName(CloudErrorCode::FailedPrecondition), "FailedPrecondition");
    EXPECT_EQ(CloudErrorFromName("Nonsense"), CloudErrorCode::Internal);
}

TEST(CloudProtocol, TokensHoldOnlyWithTheirKeyUntilTheyExpire) {
    const std::string key = cloud::RandomHex(32);
    const std::string token = cloud::SignToken(key, "player", 1000);
    EXPECT_EQ(cloud::VerifyToken(key, token, 999), "player");
    bool expired = false;
    EXPECT_FALSE(cloud::VerifyToken(key, token, 1000, {}, &expired));
    EXPECT_TRUE(expired);
    EXPECT_FALSE(cloud::VerifyToken(cloud::RandomHex(32), token, 999, {}, &expired));
    EXPECT_FALSE(expired);
    // Another user's id or a later expiry under the same signature is nobody.
    std::string other = token;
    other.replace(0, 6, "playe2");
    EXPECT_FALSE(cloud::VerifyToken(key, other, 999));
    EXPECT_FALSE(cloud::VerifyToken(key, "player.99999." + token.substr(token.rfind('.') + 1), 999));
    EXPECT_FALSE(cloud::VerifyToken("", token, 999)) << "no key, no tokens";
    // A bearer token is no custom token, nor the other way round.
    EXPECT_FALSE(cloud::VerifyToken(key, token, 999, "custom."));
    EXPECT_FALSE(cloud::VerifyToken(key, cloud::SignToken(key, "player", 1000, "custom."), 999));
    EXPECT_EQ(cloud::VerifyToken(key, cloud::SignToken(key, "player", 1000, "custom."), 999, "custom."), "player");
}

TEST(CloudProtocol, WritesLeaveTheDocumentTheirVerbSays) {
    const CloudJson stored{{"a", 1}, {"b", 2}};
    EXPECT_EQ(cloud::ApplyWrite(cloud::Verb::Set, stored, {{"c", 3}}, "x").document->dump(), R"({"c":3})");
    EXPECT_EQ(cloud::ApplyWrite(cloud::Verb::Merge, stored, {{"b", 5}}, "x").document->dump(), R"({"a":1,"b":5})");
    EXPECT_EQ(cloud::ApplyWrite(cloud::Verb::Merge, std::nullopt, {{"b", 5}}, "x").document->dump(), R"({"b":5})");
    EXPECT_EQ(cloud::ApplyWrite(cloud::Verb::Update, std::nullopt, {{"b", 5}}, "x").refusal->code,
              CloudErrorCode::NotFound);
    EXPECT_FALSE(cloud::ApplyWrite(cloud::Verb::Delete, stored, {}, "x").document);
}

TEST(CloudProtocol, FieldsBeyondTheLimitsAreRefusedWhole) {
    EXPECT_FALSE(cloud::CheckFields({{"t", std::string(cloud::kMaxTextBytes, 'a')}}));
    EXPECT_EQ(cloud::CheckFields({{"t", std::string(cloud::kMaxTextBytes + 1, 'a')}})->code,
              CloudErrorCode::InvalidArgument);
    EXPECT_EQ(cloud::CheckFields({{"deep", {{"in", {"list", std::string(cloud::kMaxTextBytes + 1, 'a')}}}}})->code,
              CloudErrorCode::InvalidArgument)
        << "a text deep inside counts too";
    CloudJson deep = 1;
    for (int i = 0; i < cloud::kMaxDepth + 1; ++i) deep = CloudJson::array({deep});
    EXPECT_EQ(cloud::CheckFields({{"d", deep}})->code, CloudErrorCode::InvalidArgument);
    EXPECT_EQ(cloud::CheckFields(CloudJson::array())->code, CloudErrorCode::InvalidArgument);
    for (const char* bad : {"", "a/b"}) EXPECT_TRUE(cloud::CheckPath("users", bad)) << bad;
    EXPECT_TRUE(cloud::CheckPath("users", std::string(cloud::kMaxIdBytes + 1, 'a')));
    EXPECT_FALSE(cloud::CheckPath("users", "abc"));
}

TEST(CloudProtocol, TheCounterNeedsItsSeed) {
    EXPECT_EQ(cloud::NextSnsId(CloudJson{{"idseed", 41}}).number, 42);
    EXPECT_EQ(cloud::NextSnsId(CloudJson{{"idseed", 41}, {"note", "x"}}).document.dump(), R"({"idseed":42,"note":"x"})");
    for (const CloudJson& bad : {CloudJson{{"idseed", "41"}}, CloudJson{{"other", 1}}, CloudJson{{"idseed", -1}}})
        EXPECT_EQ(cloud::NextSnsId(bad).refusal->code, CloudErrorCode::FailedPrecondition) << bad.dump();
    EXPECT_TRUE(cloud::NextSnsId(std::nullopt).refusal);
}

TEST(CloudProtocol, NewUserIdsAreTwentyEightLettersOrDigits) {
    const std::string a = cloud::NewUserId(), b = cloud::NewUserId();
    EXPECT_EQ(a.size(), 28u);
    EXPECT_NE(a, b);
    for (char c : a) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
}

}  // namespace
}  // namespace engine
