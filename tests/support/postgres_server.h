// A throwaway PostgreSQL server for tests: one per test program, started at its first use from a
// data folder made once per build (initdb is slow, a copy is not), listening only on a Unix socket
// in a temporary folder, run as an unprivileged user when the tests run as root (PostgreSQL refuses
// root), with fsync off, and stopped when the program ends (or when it dies: the server gets
// SIGTERM then). Each test takes a fresh database owned by a password-protected role.
#pragma once
#include <memory>
#include <string>

class ChildProcess;

class PostgresServer {
 public:
  // The role that owns the test databases, and its password (also the superuser's).
  static constexpr const char* kRole = "zorbelix";
  static constexpr const char* kPassword = "Pg_test_7x";

  // True when PostgreSQL's programs are installed; false with the line to skip with in *why.
  static bool Installed(std::string* why);
  // The server of this test program, started at the first call; null with the reason in *error.
  static PostgresServer* Shared(std::string* error);

  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // A new empty UTF-8 database (or one in `encoding`) owned by kRole; its postgresql:// address
  // with kRole and kPassword, or "" with the reason in *error.
  std::string NewDatabase(std::string* error, const std::string& encoding = "UTF8");
  // Runs `sql` in the database at `address`; false with the server's words in *error.
  static bool Exec(const std::string& address, const std::string& sql, std::string* error);
  // The folder of the server's Unix socket.
  const std::string& SocketFolder() const { return folder_; }

 private:
  PostgresServer() = default;
  // Copies the template data folder, starts the server and waits until it takes connections.
  bool Start(std::string* error);
  // The superuser's address of database `name`.
  std::string AdminAddress(const std::string& name) const;

  std::string bin_;     // PostgreSQL's program folder
  std::string folder_;  // the temporary folder: data/ and the socket
  std::unique_ptr<ChildProcess> server_;
  int databases_ = 0;
};
