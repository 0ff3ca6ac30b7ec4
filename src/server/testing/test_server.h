#pragma once
// One cloud server on a PostgreSQL of its own for a whole test program, started on first use and
// stopped when the program ends. Tests skip only when PostgreSQL is not installed at all; any other
// failure to start is a failure.
#include <memory>
#include <string>

#include "server/cloud_server.h"
#include "server/testing/local_postgres.h"

namespace velmora_server::testing {

struct TestServer {
    bool installed = false;  // PostgreSQL's programs are there
    bool running = false;
    std::string error;
    std::string url;          // http://127.0.0.1:<port>
    std::string operatorKey;  // the operator credential of this run (made at random)
    CloudServerSettings settings;
    std::unique_ptr<LocalPostgres> postgres;
    std::unique_ptr<CloudServer> server;
};

TestServer& SharedServer();

// Another server on the same database with other settings (for the token lifetime), or nothing.
std::unique_ptr<CloudServer> ExtraServer(const CloudServerSettings& settings);

}  // namespace velmora_server::testing

// In a test: skips when PostgreSQL is missing, fails when the server did not start.
#define VELMORA_NEED_SERVER(server)                                                                      \
    do {                                                                                                 \
        if (!(server).installed) GTEST_SKIP() << "PostgreSQL is not installed here: " << (server).error; \
        ASSERT_TRUE((server).running) << "the test cloud server did not start: " << (server).error;      \
    } while (false)
