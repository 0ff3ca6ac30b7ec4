#include "server/testing/local_postgres.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <pqxx/pqxx>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace velmora_server::testing {

namespace fs = std::filesystem;

namespace {

int FreePort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(s);
    return port;
}

bool HasTools(const fs::path& dir) {
    return fs::exists(dir / "initdb") && fs::exists(dir / "pg_ctl");
}

}  // namespace

std::string LocalPostgres::FindBinaries() {
    if (const char* v = std::getenv("VELMORA_PG_BIN"); v && HasTools(v)) return v;
    if (const char* path = std::getenv("PATH")) {
        std::string p = path;
        size_t start = 0;
        while (start <= p.size()) {
            const size_t end = p.find(':', start);
            const std::string dir =
                p.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!dir.empty() && HasTools(dir)) return dir;
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    std::error_code ec;
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (HasTools(entry.path() / "bin")) found.push_back(entry.path() / "bin");
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found.back().string();
}

bool LocalPostgres::Run(const std::string& command) {
    const std::string line = runAs_ + command + " >>" + dir_ + "/log.txt 2>&1";
    if (std::system(line.c_str()) != 0) {
        std::ifstream log(dir_ + "/log.txt");
        std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        error_ = "'" + command + "' failed: " + text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
        return false;
    }
    return true;
}

bool LocalPostgres::Start() {
    bin_ = FindBinaries();
    if (bin_.empty()) {
        error_ = "PostgreSQL is not installed (no initdb and pg_ctl on the PATH or in /usr/lib/postgresql)";
        return false;
    }
    char pattern[] = "/tmp/velmora-pg-XXXXXX";
    if (!::mkdtemp(pattern)) {
        error_ = "no temporary folder";
        return false;
    }
    dir_ = pattern;
    if (::geteuid() == 0) {
        const passwd* pg = ::getpwnam("postgres");
        if (!pg) {
            error_ = "run as root, PostgreSQL needs the user \"postgres\" to run as";
            return false;
        }
        if (::chown(dir_.c_str(), pg->pw_uid, pg->pw_gid) != 0) {
            error_ = "cannot hand the folder to the postgres user";
            return false;
        }
        runAs_ = "runuser -u postgres -- ";
    }
    port_ = FreePort();
    const std::string data = dir_ + "/data";
    if (!Run("'" + bin_ + "/initdb' -D '" + data + "' -A trust -U velmora -E UTF8 --no-sync")) return false;
    const std::string options = "-c listen_addresses=127.0.0.1 -c port=" + std::to_string(port_) +
                                " -c unix_socket_directories='" + dir_ +
                                "' -c fsync=off -c max_connections=200";
    if (!Run("'" + bin_ + "/pg_ctl' -D '" + data + "' -w -t 60 -l '" + dir_ + "/server.log' -o \"" + options +
             "\" start"))
        return false;
    running_ = true;
    // A program that dies before its Stop (a crash, a kill) leaves no database behind: a watchdog
    // stops it and removes the folder once this process is gone.
    const std::string watchdog = "(while kill -0 " + std::to_string(::getpid()) + " 2>/dev/null; do sleep 1; done; " +
                                 runAs_ + "'" + bin_ + "/pg_ctl' -D '" + data + "' -m immediate -w stop; rm -rf '" +
                                 dir_ + "') >/dev/null 2>&1 </dev/null &";
    std::system(watchdog.c_str());
    return Reset();
}

// Through the unix socket in the folder: the server and its database on one machine talk without
// the loopback network's cost, as the start script has them.
std::string LocalPostgres::connection() const {
    return "host=" + dir_ + " port=" + std::to_string(port_) + " user=velmora dbname=velmora_cloud";
}

bool LocalPostgres::Reset() {
    try {
        pqxx::connection c("host=" + dir_ + " port=" + std::to_string(port_) + " user=velmora dbname=postgres");
        pqxx::nontransaction w(c);
        w.exec("DROP DATABASE IF EXISTS velmora_cloud WITH (FORCE)");
        w.exec("CREATE DATABASE velmora_cloud");
        return true;
    } catch (const std::exception& e) {
        error_ = e.what();
        return false;
    }
}

void LocalPostgres::Stop() {
    if (running_) Run("'" + bin_ + "/pg_ctl' -D '" + dir_ + "/data' -m immediate -w stop");
    running_ = false;
    if (!dir_.empty()) {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        dir_.clear();
    }
}

LocalPostgres::~LocalPostgres() {
    Stop();
}

}  // namespace velmora_server::testing
