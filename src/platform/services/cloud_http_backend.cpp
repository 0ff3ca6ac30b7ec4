// The cloud server backend: the document protocol over HTTP (JSON bodies, POST), each call blocking
// on the cloud account's worker thread through the game's web requests. The bearer token of the
// signed-in user expires; an expired one is renewed once with the refresh token and the call sent
// again. Tokens and the device secret are never logged.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/net/web_request.h"
#include "platform/services/cloud_account.h"
#include "platform/services/cloud_backend.h"

namespace engine {

namespace {

struct Answer {
    CloudErrorCode code = CloudErrorCode::None;
    std::string error;
    int authCode = 0;
    bool expired = false;
    CloudJson body = CloudJson::object();
};

template <class Result>
Result FromAnswer(const Answer& a) {
    Result r;
    if (a.code != CloudErrorCode::None) {
        r.IsFaulted = true;
        r.code = a.code;
        r.error = a.error;
    }
    return r;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class HttpBackend final : public CloudBackend {
public:
    explicit HttpBackend(CloudHttpSettings settings) : settings_(std::move(settings)) {}

    std::string Describe() const override { return "the cloud server at " + settings_.baseUrl; }

    CloudSignInResult SignInAnonymously() override {
        const std::string secret = DeviceSecret();
        if (secret.empty())
            return FromAnswer<CloudSignInResult>(
                {CloudErrorCode::Internal,
                 "the device secret cannot be kept in " + settings_.deviceSecretPath});
        return SignedIn(Call("auth/anonymous", {{"deviceSecret", secret}}, Auth::None));
    }
    CloudSignInResult SignInWithProvider(const std::string& provider,
                                         const std::string& credential) override {
        return SignedIn(
            Call("auth/provider", {{"provider", provider}, {"credential", credential}}, Auth::None));
    }
    CloudSignInResult SignInWithCustomToken(const std::string& token) override {
        return SignedIn(Call("auth/custom", {{"token", token}}, Auth::None));
    }
    CloudSignInResult Link(const std::string& provider, const std::string& credential) override {
        return SignedIn(Call("auth/link", {{"provider", provider}, {"credential", credential}}, Auth::User));
    }
    CloudSignInResult Unlink(const std::string& provider) override {
        return SignedIn(Call("auth/unlink", {{"provider", provider}}, Auth::User));
    }
    CloudSignInResult Me() override { return SignedIn(Call("auth/me", CloudJson::object(), Auth::User)); }
    CloudWriteResult DeleteUser() override {
        Answer a = Call("auth/delete", CloudJson::object(), Auth::User);
        if (a.code == CloudErrorCode::None) SignOut();
        return FromAnswer<CloudWriteResult>(a);
    }
    void SignOut() override {
        token_.clear();
        refresh_.clear();
    }

    CloudDocumentResult Read(const std::string& collection, const std::string& id) override {
        return Document(Call("doc/get", {{"collection", collection}, {"id", id}}, Auth::User));
    }
    CloudWriteResult Write(cloud::Verb verb, const std::string& collection, const std::string& id,
                           const CloudJson& fields, const CloudPrecondition& precondition) override {
        return FromAnswer<CloudWriteResult>(
            Call("doc/write", WriteBody(verb, collection, id, fields, precondition), Auth::User));
    }
    CloudIssueResult IssueSnsId() override {
        Answer a = Call("tx/issue-sns-id", CloudJson::object(), Auth::User);
        CloudIssueResult r = FromAnswer<CloudIssueResult>(a);
        if (!r.IsFaulted) {
            if (a.body.contains("number") && a.body["number"].is_number_integer())
                r.number = a.body["number"].get<int64_t>();
            else
                r = FromAnswer<CloudIssueResult>(
                    {CloudErrorCode::Internal, "the server's answer has no number"});
        }
        return r;
    }
    CloudWriteResult Recommend(const std::string& day, const std::string& snsId,
                               const std::string& entry) override {
        return FromAnswer<CloudWriteResult>(
            Call("tx/recommend", {{"day", day}, {"snsId", snsId}, {"entry", entry}}, Auth::User));
    }

    CloudDocumentResult OperatorRead(const std::string& collection, const std::string& id) override {
        return Document(Call("doc/get", {{"collection", collection}, {"id", id}}, Auth::Operator));
    }
    CloudWriteResult OperatorWrite(cloud::Verb verb, const std::string& collection, const std::string& id,
                                   const CloudJson& fields) override {
        return FromAnswer<CloudWriteResult>(
            Call("doc/write", WriteBody(verb, collection, id, fields, {}), Auth::Operator));
    }
    std::vector<std::pair<std::string, std::string>> OperatorProviders(const std::string& uid) override {
        Answer a = Call("operator/providers", {{"uid", uid}}, Auth::Operator);
        std::vector<std::pair<std::string, std::string>> out;
        if (a.code != CloudErrorCode::None || !a.body.contains("providers") ||
            !a.body["providers"].is_array())
            return out;
        for (const auto& p : a.body["providers"])
            if (p.is_array() && p.size() == 2 && p[0].is_string() && p[1].is_string())
                out.emplace_back(p[0].get<std::string>(), p[1].get<std::string>());
        return out;
    }
    std::optional<std::string> OperatorCustomToken(const std::string& uid) override {
        Answer a = Call("operator/custom-token", {{"uid", uid}}, Auth::Operator);
        if (a.code != CloudErrorCode::None || !a.body.contains("token") || !a.body["token"].is_string())
            return std::nullopt;
        return a.body["token"].get<std::string>();
    }

private:
    enum class Auth { None, User, Operator };

    static CloudJson WriteBody(cloud::Verb verb, const std::string& collection, const std::string& id,
                               const CloudJson& fields, const CloudPrecondition& precondition) {
        CloudJson body{
            {"verb", cloud::VerbName(verb)}, {"collection", collection}, {"id", id}, {"fields", fields}};
        if (precondition.kind == CloudPrecondition::Kind::VersionIs)
            body["precondition"] = {{"version", precondition.version}};
        else if (precondition.kind == CloudPrecondition::Kind::DoesNotExist)
            body["precondition"] = {{"exists", false}};
        return body;
    }

    // The device's secret for the anonymous sign-in: made once and kept in the data folder, so the
    // device stays the same user across runs.
    std::string DeviceSecret() {
        namespace fs = std::filesystem;
        std::string secret = ReadFile(settings_.deviceSecretPath);
        while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
        if (secret.size() == 64) return secret;
        if (!secret.empty() || fs::exists(settings_.deviceSecretPath)) {
            // Not ours to overwrite: a damaged secret is kept aside, never written over.
            Log::Error("[CloudAccount] the device secret file is damaged; it is kept as " +
                       settings_.deviceSecretPath + ".damaged and a new device is made");
            std::error_code ec;
            fs::rename(settings_.deviceSecretPath, settings_.deviceSecretPath + ".damaged", ec);
            if (ec) return {};
        }
        secret = cloud::RandomHex(32);
        const std::string temp = settings_.deviceSecretPath + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << secret;
            if (!out) return {};
        }
        std::error_code ec;
        fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write, ec);
        fs::rename(temp, settings_.deviceSecretPath, ec);
        return ec ? std::string() : secret;
    }

    Answer Send(const std::string& op, const CloudJson& body, Auth auth) {
        WebRequestOptions options;
        options.timeoutSeconds = settings_.timeoutSeconds;
        options.headers.push_back({"Content-Type", "application/json"});
        if (auth == Auth::User && !token_.empty())
            options.headers.push_back({"Authorization", "Bearer " + token_});
        if (auth == Auth::Operator) {
            if (settings_.operatorKey.empty())
                return {CloudErrorCode::PermissionDenied, "no operator credential is set on this device"};
            options.headers.push_back({"Authorization", "Operator " + settings_.operatorKey});
        }
        const WebResponse response =
            WebRequest::PostNow(settings_.baseUrl + "/v1/" + op,
                                body.dump(-1, ' ', false, CloudJson::error_handler_t::replace), options);
        Answer a;
        if (response.status == 0) {
            a.code = CloudErrorCode::Unavailable;
            a.error = "the cloud server cannot be reached: " + response.error;
            return a;
        }
        std::optional<CloudJson> parsed;
        try {
            parsed = CloudJson::parse(response.body);
        } catch (const std::exception&) {
        }
        if (!parsed || !parsed->is_object() || !parsed->contains("code") || !(*parsed)["code"].is_string()) {
            a.code = CloudErrorCode::Internal;
            a.error = "the cloud server's answer is malformed (HTTP " + std::to_string(response.status) + ")";
            Log::Error("[CloudAccount] " + a.error);
            return a;
        }
        a.body = std::move(*parsed);
        a.code = CloudErrorFromName(a.body["code"].get<std::string>());
        if (a.body.contains("error") && a.body["error"].is_string())
            a.error = a.body["error"].get<std::string>();
        if (a.body.contains("authCode") && a.body["authCode"].is_number_integer())
            a.authCode = a.body["authCode"];
        a.expired = a.body.value("expired", false);
        if (a.code == CloudErrorCode::None && response.status >= 400) {
            a.code = CloudErrorCode::Internal;
            a.error = "HTTP " + std::to_string(response.status);
        }
        return a;
    }

    Answer Call(const std::string& op, const CloudJson& body, Auth auth) {
        if (auth == Auth::User && token_.empty())
            return {CloudErrorCode::Unauthenticated, "no signed-in user"};
        Answer a = Send(op, body, auth);
        if (auth == Auth::User && a.code == CloudErrorCode::Unauthenticated && a.expired &&
            !refresh_.empty()) {
            Answer renewed = Send("auth/refresh", {{"refreshToken", refresh_}}, Auth::None);
            if (renewed.code != CloudErrorCode::None) return renewed;
            TakeTokens(renewed.body);
            a = Send(op, body, auth);
        }
        return a;
    }

    void TakeTokens(const CloudJson& body) {
        if (body.contains("token") && body["token"].is_string()) token_ = body["token"].get<std::string>();
        if (body.contains("refreshToken") && body["refreshToken"].is_string())
            refresh_ = body["refreshToken"].get<std::string>();
    }

    CloudSignInResult SignedIn(const Answer& a) {
        CloudSignInResult r = FromAnswer<CloudSignInResult>(a);
        if (a.authCode) {
            r.causes.push_back({false, 0, "One or more errors occurred."});
            r.causes.push_back({true, a.authCode, a.error});
        }
        if (r.IsFaulted) return r;
        const CloudJson user = a.body.value("user", CloudJson::object());
        if (!user.contains("uid") || !user["uid"].is_string())
            return FromAnswer<CloudSignInResult>(
                {CloudErrorCode::Internal, "the server's answer has no user"});
        r.user.UserId = user["uid"].get<std::string>();
        r.user.IsAnonymous = user.value("isAnonymous", true);
        r.user.DisplayName = user.value("displayName", std::string());
        if (user.contains("providers") && user["providers"].is_array())
            for (const auto& p : user["providers"])
                if (p.is_string()) r.user.ProviderData.push_back({p.get<std::string>()});
        TakeTokens(a.body);
        return r;
    }

    static CloudDocumentResult Document(const Answer& a) {
        CloudDocumentResult r = FromAnswer<CloudDocumentResult>(a);
        if (r.IsFaulted) return r;
        r.Exists = a.body.value("exists", false);
        if (r.Exists) {
            if (!a.body.contains("fields") || !a.body["fields"].is_object())
                return FromAnswer<CloudDocumentResult>(
                    {CloudErrorCode::Internal, "the server's document is no object"});
            r.fields = a.body["fields"];
            r.version = a.body.value("version", int64_t{0});
            r.updateTime = a.body.value("updateTime", int64_t{0});
        }
        return r;
    }

    CloudHttpSettings settings_;
    std::string token_;
    std::string refresh_;
};

}  // namespace

std::unique_ptr<CloudBackend> MakeCloudHttpBackend(CloudHttpSettings settings) {
    return std::make_unique<HttpBackend>(std::move(settings));
}

}  // namespace engine
