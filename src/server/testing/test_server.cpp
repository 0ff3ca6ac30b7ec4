#include "server/testing/test_server.h"

#include "platform/cloudproto/cloud_protocol.h"

namespace velmora_server::testing {

TestServer& SharedServer() {
    static TestServer shared = [] {
        TestServer s;
        s.installed = !LocalPostgres::FindBinaries().empty();
        s.postgres = std::make_unique<LocalPostgres>();
        if (!s.installed) {
            s.error = "no initdb and pg_ctl on the PATH or in /usr/lib/postgresql";
            return s;
        }
        if (!s.postgres->Start()) {
            s.error = s.postgres->error();
            return s;
        }
        s.operatorKey = engine::cloud::RandomHex(24);
        s.settings.database = s.postgres->connection();
        s.settings.signingKey = engine::cloud::RandomHex(32);
        s.settings.operatorKey = s.operatorKey;
        s.settings.acceptStandInCredentials = true;
        s.settings.threads = 8;
        s.server = std::make_unique<CloudServer>(s.settings);
        if (!s.server->Prepare(&s.error)) return s;
        const int port = s.server->Start();
        if (port <= 0) {
            s.error = "the server could not listen";
            return s;
        }
        s.url = "http://127.0.0.1:" + std::to_string(port);
        s.running = true;
        return s;
    }();
    return shared;
}

std::unique_ptr<CloudServer> ExtraServer(const CloudServerSettings& settings) {
    auto server = std::make_unique<CloudServer>(settings);
    if (server->Start() <= 0) return nullptr;
    return server;
}

}  // namespace velmora_server::testing
