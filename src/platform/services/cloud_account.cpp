#include "platform/services/cloud_account.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/static_state.h"
#include "platform/services/cloud_backend.h"
#include "platform/services/game_services.h"

namespace engine {

namespace {

struct Holder {
    std::unique_ptr<CloudAccount> service;
    std::unique_ptr<CloudAccount> testService;
};

EngineStatic<Holder> holder;

}  // namespace

namespace {

template <class Result>
Result Faulted(CloudErrorCode code, std::string error) {
    Result r;
    r.IsFaulted = true;
    r.code = code;
    r.error = std::move(error);
    return r;
}

}  // namespace

CloudAccount& CloudAccount::Instance() {
    auto& h = *holder;
    if (!h.service) h.service = MadeForEngine();
    return *h.service;
}

CloudAccount& CloudAccount::TestInstance() {
    auto& h = *holder;
    if (!h.testService) {
        h.testService = MadeForEngine();
        h.testService->UseStore(Application::persistentDataPath() + "/" + kTestFileName);
    }
    return *h.testService;
}

std::unique_ptr<CloudAccount> CloudAccount::MadeForEngine() {
    auto made = std::make_unique<CloudAccount>();
    if (Engine* engine = Engine::Current()) {
        CloudAccount* service = made.get();
        // The backend's answers reach the main thread at the start of each frame; at shutdown the
        // worker finishes what it was given (a save sent on quitting is written). The frame waits
        // for unfinished work at most 5 s, so an answer normally comes the frame after its call.
        engine->AddHook(FramePhase::Input, [service] { service->FinishDone(5.0); });
        engine->AddShutdownHook([service] { service->StopWorker(); });
    }
    return made;
}

CloudAccount::CloudAccount() {
    // Started in the constructor's body, when the members it uses (mutex, queues, condition
    // variables) have already been constructed. With a single worker the jobs run one at a time in
    // the order they were submitted, so a read submitted after a write sees that write.
    worker_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Stopping alone does not end the loop: with two jobs queued at shutdown, both still
            // run, and the thread returns once the queue is empty.
            if (jobs_.empty()) return;  // stopping, nothing left
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            ++running_;
            // The job runs without the lock, so that Submit and FinishDone are not blocked by slow
            // storage. running_ keeps the service counted as busy although the job has already
            // left the queue.
            lock.unlock();
            std::function<void()> finish = job();
            lock.lock();
            --running_;
            // Stored under the same lock that lowered running_, so whoever sees the service idle
            // also finds this job's finish function in finished_.
            if (finish) finished_.push_back(std::move(finish));
            if (jobs_.empty() && running_ == 0) idle_.notify_all();
        }
    });
}

CloudAccount::~CloudAccount() {
    StopWorker();
}

// Lets the worker empty its queue and then joins it. A second call, such as the destructor's after
// the shutdown hook, finds nothing to join. Finish functions left in finished_ are not run here;
// that takes another FinishDone.
void CloudAccount::StopWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void CloudAccount::Submit(std::function<std::function<void()>()> work) {
    if (!backendChosen_) {
        // The backend for the current settings is made on the worker, before this call runs there.
        backendChosen_ = true;
        std::function<std::unique_ptr<CloudBackend>()> make;
        if (serverUrl_.empty()) {
            make = [path = storePath()] { return MakeCloudStoreBackend(path); };
        } else {
            CloudHttpSettings settings{serverUrl_, Application::persistentDataPath() + "/cloud_device_secret",
                                       operatorKey_};
            make = [settings] { return MakeCloudHttpBackend(settings); };
        }
        Log::Info("[CloudAccount] the cloud is " + Describe());
        std::lock_guard lock(mutex_);
        if (worker_.joinable() && !stopping_)
            jobs_.push_back([this, make]() -> std::function<void()> {
                backend_ = make();
                return {};
            });
    }
    {
        std::lock_guard lock(mutex_);
        if (!worker_.joinable() || stopping_) {
            Log::Error("[CloudAccount] the service is shutting down; the call is dropped");
            return;
        }
        jobs_.push_back(std::move(work));
    }
    wake_.notify_one();
}

// Waits for the jobs, not for their finish functions: afterwards the file is up to date, but user_
// may still be the old one until FinishDone has run. A job must not call this, because running_
// counts that job itself and the wait would never end.
void CloudAccount::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

void CloudAccount::FinishDone(double waitSeconds) {
    std::vector<std::function<void()>> done;
    {
        std::unique_lock lock(mutex_);
        // A timeout is not an error. If two of three jobs are finished by then, those two are
        // answered now and the third in a later call.
        if (!idle_.wait_for(lock, std::chrono::duration<double>(waitSeconds),
                            [this] { return jobs_.empty() && running_ == 0; }))
            Log::Warning("[CloudAccount] the store is slow; its answers come in a later frame");
        done = std::move(finished_);
        finished_.clear();
    }
    // Run after the lock is released, because a finish function may lead to a new Submit, which
    // takes the same mutex.
    for (auto& finish : done) finish();
}

std::string CloudAccount::storePath() const {
    return storePath_.empty() ? Application::persistentDataPath() + "/" + kFileName : storePath_;
}

void CloudAccount::UseStore(std::string path) {
    storePath_ = std::move(path);
    serverUrl_.clear();
    operatorKey_.clear();
    backendChosen_ = false;
    user_.reset();
}

void CloudAccount::UseServer(std::string baseUrl, std::string operatorKey) {
    while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
    serverUrl_ = std::move(baseUrl);
    operatorKey_ = std::move(operatorKey);
    backendChosen_ = false;
    user_.reset();
}

std::string CloudAccount::Describe() const {
    return serverUrl_.empty() ? "the data folder's store " + storePath()
                              : "the cloud server at " + serverUrl_;
}

CloudBackend& CloudAccount::backend() {
    return *backend_;
}

void CloudAccount::InjectFailure(CloudErrorCode code, int count) {
    injected_ = code;
    injectedCount_ = count;
}

// Uses up one injected failure per call. With a count of 2 the first call leaves 1, the second
// reaches 0 and resets the code to None, and the third gets nothing. A negative count is never
// lowered, so the failure stays until InjectFailure replaces it.
std::optional<CloudAccount::Failure> CloudAccount::TakeInjected() {
    if (injected_ == CloudErrorCode::None || injectedCount_ == 0) return std::nullopt;
    Failure f{injected_,
              std::string("the cloud service failed: ") + CloudErrorName(injected_) + " (injected)"};
    if (injectedCount_ > 0 && --injectedCount_ == 0) injected_ = CloudErrorCode::None;
    return f;
}

void CloudAccount::HoldAnswers(bool hold) {
    hold_ = hold;
    if (!hold) ReleaseHeld();
}

// Posts the held answers in the order they came in. They go through the main-thread queue like the
// others, so no callback runs inside HoldAnswers itself.
void CloudAccount::ReleaseHeld() {
    auto answers = std::move(held_);
    held_.clear();
    for (auto& a : answers) MainThreadQueue::Post(std::move(a));
}

void CloudAccount::Answer(std::function<void()> answer, bool heldAtCall) {
    // An answer is held only if holding was on both at the call and now. A call made before
    // HoldAnswers(true) is answered normally, and one made during a hold that has since ended is
    // not kept back.
    if (hold_ && heldAtCall)
        held_.push_back(std::move(answer));
    else
        MainThreadQueue::Post(std::move(answer));
}

template <class Result>
void CloudAccount::Request(std::optional<Failure> failure, std::function<Result(CloudBackend&)> call,
                           std::function<void(const Result&)> settle,
                           std::function<void(const Result&)> done) {
    const bool held = hold_;
    if (failure) {
        Result result = Faulted<Result>(failure->code, failure->error);
        if (done) Answer([done = std::move(done), result] { done(result); }, held);
        return;
    }
    Submit([this, held, call = std::move(call), settle = std::move(settle),
            done = std::move(done)]() mutable -> std::function<void()> {
        Result result = call(backend());
        return [this, held, settle = std::move(settle), done = std::move(done), result = std::move(result)] {
            if (settle) settle(result);
            if (done) Answer([done, result] { done(result); }, held);
        };
    });
}

CloudBackend& CloudAccount::ReadyBackend() {
    Submit([] { return std::function<void()>{}; });  // the backend for the current settings
    WaitIdle();
    return backend();
}

void CloudAccount::SignOut() {
    user_.reset();
    Submit([this]() -> std::function<void()> {
        backend().SignOut();
        return {};
    });
}

void CloudAccount::SignInCall(std::function<CloudSignInResult(CloudBackend&)> call, const std::string& what,
                              std::function<void(const CloudSignInResult&)> done) {
    std::optional<Failure> failure = TakeInjected();
    if (failure) Log::Error("[CloudAccount] " + what + " failed: " + failure->error);
    Request<CloudSignInResult>(
        failure, std::move(call),
        [this, what](const CloudSignInResult& result) {
            if (result.IsFaulted)
                Log::Warning("[CloudAccount] " + what + " refused: " + result.error);
            else
                user_ = result.user;
        },
        std::move(done));
}

void CloudAccount::SignInAnonymouslyAsync(std::function<void(const CloudSignInResult&)> done) {
    SignInCall([](CloudBackend& b) { return b.SignInAnonymously(); }, "sign-in", std::move(done));
}

void CloudAccount::SignInWithCustomTokenAsync(const std::string& token,
                                              std::function<void(const CloudSignInResult&)> done) {
    SignInCall([token](CloudBackend& b) { return b.SignInWithCustomToken(token); }, "custom token sign-in",
               std::move(done));
}

void CloudAccount::UnlinkAsync(const std::string& providerId,
                               std::function<void(const CloudSignInResult&)> done) {
    SignInCall([providerId](CloudBackend& b) { return b.Unlink(providerId); }, "unlink", std::move(done));
}

void CloudAccount::DeleteUserAsync(std::function<void(const CloudWriteResult&)> done) {
    Request<CloudWriteResult>(
        TakeInjected(), [](CloudBackend& b) { return b.DeleteUser(); },
        [this](const CloudWriteResult& result) {
            if (result.IsFaulted)
                Log::Warning("[CloudAccount] deleting the user failed: " + result.error);
            else
                user_.reset();
        },
        std::move(done));
}

void CloudAccount::SignInWithCredentialAsync(const CloudCredential& credential,
                                             std::function<void(const CloudSignInResult&)> done) {
    CredentialCall(credential, /*link=*/false, std::move(done));
}

void CloudAccount::LinkWithCredentialAsync(const CloudCredential& credential,
                                           std::function<void(const CloudSignInResult&)> done) {
    CredentialCall(credential, /*link=*/true, std::move(done));
}

void CloudAccount::CredentialCall(const CloudCredential& credential, bool link,
                                  std::function<void(const CloudSignInResult&)> done) {
    auto refuse = [&](CloudErrorCode code, int authCode, const std::string& error) {
        CloudSignInResult result = Faulted<CloudSignInResult>(code, error);
        // The service wraps its own exception in the task's aggregate one.
        result.causes.push_back({false, 0, "One or more errors occurred."});
        if (authCode) result.causes.push_back({true, authCode, error});
        Log::Warning("[CloudAccount] " + std::string(link ? "link" : "sign-in") + " refused: " + error);
        if (done) Answer([done = std::move(done), result] { done(result); });
    };
    if (auto f = TakeInjected()) return refuse(f->code, 0, f->error);
    if (link && !user_) return refuse(CloudErrorCode::Unauthenticated, 0, "no signed-in user to link to");
    if (differentCredential_)
        return refuse(
            CloudErrorCode::PermissionDenied,
            static_cast<int>(CloudAuthError::AccountExistsWithDifferentCredentials),
            "an account already exists with the same e-mail address but different sign-in credentials");
    // The platform's one-use code is redeemed at once for the provider account it stands for: a
    // second use of the same code is refused.
    const std::optional<std::string> key =
        GameServices::Instance().Redeem(credential.providerId, credential.token);
    if (!key)
        return refuse(CloudErrorCode::PermissionDenied, 0, "the credential is malformed or has expired");
    const std::string provider = credential.providerId;
    if (link)
        SignInCall([provider, key = *key](CloudBackend& b) { return b.Link(provider, key); }, "link",
                   std::move(done));
    else
        SignInCall([provider, key = *key](CloudBackend& b) { return b.SignInWithProvider(provider, key); },
                   "credential sign-in", std::move(done));
}

std::vector<std::pair<std::string, std::string>> CloudAccount::OperatorProviders(const std::string& uid) {
    return ReadyBackend().OperatorProviders(uid);
}

std::optional<std::string> CloudAccount::OperatorCustomToken(const std::string& uid) {
    return ReadyBackend().OperatorCustomToken(uid);
}

void CloudAccount::GetDocumentAsync(const std::string& collection, const std::string& id,
                                    std::function<void(const CloudDocumentResult&)> done) {
    const std::string what = collection + "/" + id;
    std::optional<Failure> failure = TakeInjected();
    if (failure) Log::Warning("[CloudAccount] read of " + what + " failed: " + failure->error);
    Request<CloudDocumentResult>(
        failure, [collection, id](CloudBackend& b) { return b.Read(collection, id); },
        [what](const CloudDocumentResult& result) {
            if (result.IsFaulted) Log::Warning("[CloudAccount] read of " + what + " failed: " + result.error);
        },
        std::move(done));
}

void CloudAccount::SetDocumentAsync(const std::string& collection, const std::string& id, CloudJson fields,
                                    std::function<void(const CloudWriteResult&)> done, bool merge,
                                    CloudPrecondition precondition) {
    WriteDocument(collection, id, std::move(fields), std::move(done),
                  merge ? cloud::Verb::Merge : cloud::Verb::Set, precondition);
}

void CloudAccount::UpdateDocumentAsync(const std::string& collection, const std::string& id, CloudJson fields,
                                       std::function<void(const CloudWriteResult&)> done,
                                       CloudPrecondition precondition) {
    WriteDocument(collection, id, std::move(fields), std::move(done), cloud::Verb::Update, precondition);
}

void CloudAccount::DeleteDocumentAsync(const std::string& collection, const std::string& id,
                                       std::function<void(const CloudWriteResult&)> done,
                                       CloudPrecondition precondition) {
    WriteDocument(collection, id, CloudJson::object(), std::move(done), cloud::Verb::Delete, precondition);
}

void CloudAccount::WriteDocument(const std::string& collection, const std::string& id, CloudJson fields,
                                 std::function<void(const CloudWriteResult&)> done, cloud::Verb verb,
                                 CloudPrecondition precondition) {
    std::optional<Failure> failure = TakeInjected();
    // Fields no store takes (no object, nested too deep, a text over the limit) are refused before
    // they are sent; the store checks again.
    if (!failure && verb != cloud::Verb::Delete)
        if (auto bad = cloud::CheckFields(fields)) failure = Failure{bad->code, bad->error};
    const std::string what = collection + "/" + id;
    if (failure) Log::Warning("[CloudAccount] write of " + what + " failed: " + failure->error);
    Request<CloudWriteResult>(
        failure,
        [this, collection, id, fields = std::move(fields), verb, precondition](CloudBackend& b) {
            CloudWriteResult result = b.Write(verb, collection, id, fields, precondition);
            if (!result.IsFaulted) ++writes_;
            return result;
        },
        [what](const CloudWriteResult& result) {
            if (result.IsFaulted)
                Log::Warning("[CloudAccount] write of " + what + " failed: " + result.error);
        },
        std::move(done));
}

void CloudAccount::RunTransactionAsync(
    const std::string& collection, const std::string& id,
    std::function<std::optional<CloudJson>(const CloudDocumentResult&)> change,
    std::function<void(const CloudWriteResult&)> done) {
    TransactionStep(collection, id, std::move(change), std::move(done), 1);
}

void CloudAccount::TransactionStep(std::string collection, std::string id,
                                   std::function<std::optional<CloudJson>(const CloudDocumentResult&)> change,
                                   std::function<void(const CloudWriteResult&)> done, int attempt) {
    GetDocumentAsync(
        collection, id, [this, collection, id, change, done, attempt](const CloudDocumentResult& read) {
            if (read.IsFaulted) {
                if (done) done(Faulted<CloudWriteResult>(read.code, read.error));
                return;
            }
            std::optional<CloudJson> next = change(read);
            if (!next) {
                if (done) done(CloudWriteResult{});
                return;
            }
            // The write goes ahead only on the version this step read.
            const CloudPrecondition expect =
                read.Exists ? CloudPrecondition::VersionIs(read.version) : CloudPrecondition::DoesNotExist();
            SetDocumentAsync(
                collection, id, std::move(*next),
                [this, collection, id, change, done, attempt](const CloudWriteResult& wrote) {
                    if (wrote.code == CloudErrorCode::FailedPrecondition) {
                        if (attempt < kTransactionAttempts)
                            return TransactionStep(collection, id, change, done, attempt + 1);
                        if (done)
                            done(Faulted<CloudWriteResult>(
                                CloudErrorCode::Aborted, "the transaction on " + collection + "/" + id +
                                                             " met other writes " + std::to_string(attempt) +
                                                             " times"));
                        return;
                    }
                    if (done) done(wrote);
                },
                false, expect);
        });
}

void CloudAccount::IssueSnsIdAsync(std::function<void(const CloudIssueResult&)> done) {
    Request<CloudIssueResult>(
        TakeInjected(), [](CloudBackend& b) { return b.IssueSnsId(); },
        [](const CloudIssueResult& result) {
            if (result.IsFaulted)
                Log::Warning("[CloudAccount] the social id transaction failed: " + result.error);
        },
        std::move(done));
}

void CloudAccount::AddRecommendationAsync(const std::string& day, const std::string& snsId,
                                          const std::string& entry,
                                          std::function<void(const CloudWriteResult&)> done) {
    Request<CloudWriteResult>(
        TakeInjected(), [day, snsId, entry](CloudBackend& b) { return b.Recommend(day, snsId, entry); },
        [](const CloudWriteResult& result) {
            if (result.IsFaulted)
                Log::Warning("[CloudAccount] the recommendation transaction failed: " + result.error);
        },
        std::move(done));
}

std::optional<CloudJson> CloudAccount::OperatorRead(const std::string& collection, const std::string& id) {
    CloudDocumentResult got = ReadyBackend().OperatorRead(collection, id);
    if (got.IsFaulted || !got.Exists) return std::nullopt;
    return got.fields;
}

int64_t CloudAccount::OperatorVersion(const std::string& collection, const std::string& id) {
    CloudDocumentResult got = ReadyBackend().OperatorRead(collection, id);
    return got.Exists ? got.version : 0;
}

bool CloudAccount::OperatorWrite(const std::string& collection, const std::string& id,
                                 const CloudJson& fields) {
    CloudWriteResult wrote = ReadyBackend().OperatorWrite(cloud::Verb::Set, collection, id, fields);
    if (wrote.IsFaulted) {
        Log::Error("[CloudAccount] operator write of " + collection + "/" + id + " failed: " + wrote.error);
        return false;
    }
    ++writes_;
    return true;
}

}  // namespace engine
