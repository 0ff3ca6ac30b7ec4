// velmora_cloud_server: the game's cloud for many players. Settings come from a JSON config file
// (--config FILE: "database", "signingKey", "operatorKey") and the environment
// (VELMORA_CLOUD_DATABASE, VELMORA_CLOUD_SIGNING_KEY, VELMORA_CLOUD_OPERATOR_KEY), the environment
// winning; secrets are never taken on the command line (it shows in the process list) nor logged.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/cloudproto/cloud_protocol.h"
#include "server/cloud_server.h"

namespace {

velmora_server::CloudServer* running = nullptr;

void OnSignal(int) {
    if (running) running->Stop();
}

const char* const kUsage =
    "usage: velmora_cloud_server [--config FILE] [--bind ADDRESS] [--port N] [--threads N]\n"
    "                            [--token-seconds N] [--accept-stand-in-credentials]\n"
    "  --config FILE      JSON with \"database\" (a libpq connection string), \"signingKey\", "
    "\"operatorKey\"\n"
    "  --bind ADDRESS     the address to answer on (default 127.0.0.1; put TLS in a reverse proxy)\n"
    "  --port N           the port (default 8640)\n"
    "  --threads N        answering threads, one database connection each (default 16)\n"
    "  --token-seconds N  how long a bearer token holds (default 3600)\n"
    "  --accept-stand-in-credentials\n"
    "                     development servers only: take the stand-in platform's account keys as\n"
    "                     provider credentials\n"
    "environment: VELMORA_CLOUD_DATABASE, VELMORA_CLOUD_SIGNING_KEY, VELMORA_CLOUD_OPERATOR_KEY\n";

}  // namespace

int main(int argc, char** argv) {
    velmora_server::CloudServerSettings settings;
    settings.port = 8640;
    std::string config;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s takes a value\n%s", a.c_str(), kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        try {
            if (a == "--config")
                config = next();
            else if (a == "--bind")
                settings.bind = next();
            else if (a == "--port")
                settings.port = std::stoi(next());
            else if (a == "--threads")
                settings.threads = std::stoi(next());
            else if (a == "--token-seconds")
                settings.tokenSeconds = std::stoi(next());
            else if (a == "--accept-stand-in-credentials")
                settings.acceptStandInCredentials = true;
            else if (a == "--help" || a == "-h") {
                std::fputs(kUsage, stdout);
                return 0;
            } else {
                std::fprintf(stderr, "unknown option %s\n%s", a.c_str(), kUsage);
                return 2;
            }
        } catch (const std::exception&) {
            std::fprintf(stderr, "%s takes a number\n", a.c_str());
            return 2;
        }
    }
    if (!config.empty()) {
        std::ifstream in(config);
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::json file;
        try {
            file = nlohmann::json::parse(text.str());
        } catch (const std::exception&) {
        }
        if (!in || !file.is_object()) {
            std::fprintf(stderr, "[cloud-server] the config file %s cannot be read as a JSON object\n",
                         config.c_str());
            return 2;
        }
        settings.database = file.value("database", std::string());
        settings.signingKey = file.value("signingKey", std::string());
        settings.operatorKey = file.value("operatorKey", std::string());
    }
    if (const char* v = std::getenv("VELMORA_CLOUD_DATABASE")) settings.database = v;
    if (const char* v = std::getenv("VELMORA_CLOUD_SIGNING_KEY")) settings.signingKey = v;
    if (const char* v = std::getenv("VELMORA_CLOUD_OPERATOR_KEY")) settings.operatorKey = v;
    if (settings.signingKey.size() < 32) {
        std::fprintf(stderr,
                     "[cloud-server] the signing key (at least 32 characters) is not set: give it in the "
                     "config file or VELMORA_CLOUD_SIGNING_KEY\n");
        return 2;
    }
    if (settings.operatorKey.empty())
        std::fprintf(stderr, "[cloud-server] no operator credential is set: operator calls are refused\n");
    if (settings.acceptStandInCredentials)
        std::fprintf(stderr,
                     "[cloud-server] development server: stand-in provider credentials are accepted\n");
    velmora_server::CloudServer server(settings);
    std::string error;
    if (!server.Prepare(&error)) {
        std::fprintf(stderr, "[cloud-server] the database cannot be prepared: %s\n", error.c_str());
        return 1;
    }
    running = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (!server.Run()) {
        std::fprintf(stderr, "[cloud-server] cannot answer on %s:%d\n", settings.bind.c_str(), settings.port);
        return 1;
    }
    return 0;
}
