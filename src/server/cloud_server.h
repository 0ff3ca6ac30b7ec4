#pragma once
// The cloud server: the game's document protocol (platform/cloudproto) over HTTP for many players
// at once, with PostgreSQL behind it. Every call is a POST of a JSON body to /v1/<operation>; the
// answer is a JSON object with "code" (the protocol's error name, "None" on success) and "error".
// Users sign in anonymously with their device's secret, with a provider credential, or with a
// custom token made by the operator, and get an expiring bearer token (and a refresh token).
// The per-user rules of every collection are checked here, inside each write's transaction.
//
// Plain HTTP only: TLS belongs to a reverse proxy in front of the server (see the README).
#include <memory>
#include <string>
#include <thread>

namespace velmora_server {

struct CloudServerSettings {
    std::string database;     // libpq connection string
    std::string signingKey;   // signs the bearer and custom tokens (a setting, never in the code)
    std::string operatorKey;  // the operator credential; empty: no operator access
    // Provider credentials are the stand-in platform's account keys, taken as they come: for
    // development servers only. Without it provider sign-in is refused (no verifier is configured).
    bool acceptStandInCredentials = false;
    int tokenSeconds = 3600;
    int threads = 16;
    std::string bind = "127.0.0.1";
    int port = 0;  // 0: any free port
};

class CloudServer {
public:
    explicit CloudServer(CloudServerSettings settings);
    ~CloudServer();
    CloudServer(const CloudServer&) = delete;
    CloudServer& operator=(const CloudServer&) = delete;

    // Creates the tables and the social id counter when missing. False (with the reason) when the
    // database cannot be reached.
    bool Prepare(std::string* error);
    // Starts answering on a thread of its own; the port it listens on, or -1.
    int Start();
    // Blocks answering until Stop (for the program's main thread); false when it cannot listen.
    bool Run();
    void Stop();
    int port() const { return port_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    int port_ = -1;
};

}  // namespace velmora_server
