#pragma once
// A PostgreSQL of its own for a test or a benchmark run: initdb and pg_ctl into a fresh temporary
// folder, answering on 127.0.0.1 at a free port, stopped and removed again at the end. Never a
// system service. Run as root, the server runs as the "postgres" user (PostgreSQL refuses root).
#include <string>

namespace velmora_server::testing {

class LocalPostgres {
public:
    LocalPostgres() = default;
    ~LocalPostgres();
    LocalPostgres(const LocalPostgres&) = delete;
    LocalPostgres& operator=(const LocalPostgres&) = delete;

    // The folder of initdb and pg_ctl ($VELMORA_PG_BIN, the PATH, /usr/lib/postgresql/<n>/bin);
    // empty when PostgreSQL is not installed.
    static std::string FindBinaries();

    // Starts it; false with the reason in error().
    bool Start();
    void Stop();
    // The libpq connection string of its database.
    std::string connection() const;
    // Drops and recreates the database (a clean slate for the next case).
    bool Reset();
    const std::string& error() const { return error_; }

private:
    bool Run(const std::string& command);
    std::string bin_;
    std::string dir_;
    std::string runAs_;  // "runuser -u postgres --" when started as root
    int port_ = 0;
    bool running_ = false;
    std::string error_;
};

}  // namespace velmora_server::testing
