// The throwaway PostgreSQL server of the tests.
#include "tests/support/postgres_server.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/child_process.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUnprivileged = "nobody";
constexpr const char* kSuperuser = "postgres";
// kCommandWait applies to initdb and copies; kStartWait applies to the server answering pings.
constexpr auto kCommandWait = std::chrono::seconds(120);
constexpr auto kStartWait = std::chrono::seconds(30);

// The newest installed PostgreSQL's program folder, or "".
std::string FindBinFolder() {
  std::error_code ignored;
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ignored)) {
    if (fs::exists(entry.path() / "bin" / "postgres") && fs::exists(entry.path() / "bin" / "initdb")) {
      found.push_back(entry.path().filename().string());
    }
  }
  if (found.empty()) return "";
  // Sorted by number so that "16" comes after "9"; a text sort would put "9" last.
  std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
    return std::atoi(a.c_str()) < std::atoi(b.c_str());
  });
  return "/usr/lib/postgresql/" + found.back() + "/bin";
}

bool RunningAsRoot() { return geteuid() == 0; }

// `program` with `args` as the user the server runs as; when that is another user, the program
// gets SIGTERM if this process dies first.
std::unique_ptr<ChildProcess> Spawn(const std::string& program, std::vector<std::string> args) {
  // As root, the program runs through setpriv as "nobody" with no supplementary groups.
  // --pdeathsig makes it get SIGTERM if this process dies.
  if (RunningAsRoot()) {
    args.insert(args.begin(), {"--reuid=" + std::string(kUnprivileged), "--regid=nogroup", "--clear-groups",
                               "--pdeathsig", "TERM", "--", program});
  }
  return std::make_unique<ChildProcess>(RunningAsRoot() ? "/usr/bin/setpriv" : program, args, "",
                                        ChildProcess::STREAMS::STDOUT_AND_STDERR);
}

// Copies `from` to `to` with its files' owners and modes (as this process's user).
std::unique_ptr<ChildProcess> Copy(const std::string& from, const std::string& to) {
  // Runs as this process's user, so as root the copied files keep nobody as owner.
  return std::make_unique<ChildProcess>("/bin/cp", std::vector<std::string>{"-a", from, to}, "",
                                        ChildProcess::STREAMS::STDOUT_AND_STDERR);
}

// Waits for a command's end; false with its output in *error.
bool RunToEnd(std::unique_ptr<ChildProcess> child, const std::string& what, std::string* error) {
  // Any status other than 0 fails, including -1 when the command outlives kCommandWait. The
  // command's output is appended to *error.
  if (child->Wait(kCommandWait) == 0) return true;
  *error = what + " failed:";
  for (const std::string& line : child->Lines()) *error += "\n  " + line;
  return false;
}

// Hands `path` to the unprivileged user when the tests run as root.
bool HandOver(const std::string& path) {
  if (!RunningAsRoot()) return true;
  const passwd* user = getpwnam(kUnprivileged);
  // Fails when the user does not exist or chown fails.
  return user && chown(path.c_str(), user->pw_uid, user->pw_gid) == 0;
}

std::string MakeTempFolder(const char* pattern) {
  std::string path = (fs::temp_directory_path() / pattern).string();
  // mkdtemp replaces the X's in place; "" when it fails.
  return mkdtemp(path.data()) ? path : "";
}

// The data folder every server of this build copies: made by initdb once, then kept.
bool EnsureTemplate(const std::string& bin, const std::string& cache, std::string* error) {
  // PG_VERSION marks a complete template, so a half-made one is never reused.
  if (fs::exists(cache + "/PG_VERSION")) return true;
  const std::string scratch = MakeTempFolder("pgtemplate_XXXXXX");
  if (scratch.empty() || !HandOver(scratch)) {
    *error = "cannot make a folder for initdb";
    return false;
  }
  const std::string passwordFile = scratch + "/password";
  // initdb reads the superuser's password from this file.
  std::ofstream(passwordFile) << PostgresServer::kPassword << "\n";
  HandOver(passwordFile);
  bool made = RunToEnd(Spawn(bin + "/initdb", {"-D", scratch + "/data", "-U", kSuperuser, "--pwfile", passwordFile,
                                               "-A", "scram-sha-256", "-E", "UTF8", "--locale=C", "-N",
                                               "--no-instructions"}),
                       "initdb", error);
  // Copied as root, the files keep their owner; the copy is renamed into place whole, so test
  // programs starting at once never see half of it.
  const std::string partial = cache + ".partial" + std::to_string(getpid());
  std::error_code ignored;
  fs::create_directories(fs::path(cache).parent_path(), ignored);
  made = made && RunToEnd(Copy(scratch + "/data", partial), "copying the template", error);
  // The rename fails when another program already put the cache in place. That is accepted as long
  // as the cache is complete.
  if (made && rename(partial.c_str(), cache.c_str()) != 0 && !fs::exists(cache + "/PG_VERSION")) {
    *error = "cannot put the template data folder at " + cache;
    made = false;
  }
  // After a successful rename `partial` no longer exists, so this only clears a leftover copy.
  fs::remove_all(partial, ignored);
  fs::remove_all(scratch, ignored);
  return made;
}

PGconn* Connect(const std::string& address) {
  const char* keys[] = {"dbname", "connect_timeout", nullptr};
  const char* values[] = {address.c_str(), "10", nullptr};
  // The final 1 makes libpq read the dbname value as a full connection URI. connect_timeout limits
  // each attempt to 10 s.
  return PQconnectdbParams(keys, values, 1);
}

}  // namespace

bool PostgresServer::Installed(std::string* why) {
  if (!FindBinFolder().empty()) return true;
  *why = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/postgres): the PostgreSQL cases are skipped";
  return false;
}

PostgresServer* PostgresServer::Shared(std::string* error) {
  // One server per process. The first failure is kept, so later calls return that error without
  // starting again.
  static std::unique_ptr<PostgresServer> server;
  static std::string failure;
  if (!server && failure.empty()) {
    std::unique_ptr<PostgresServer> fresh(new PostgresServer());
    if (fresh->Start(&failure)) server = std::move(fresh);
  }
  if (!server) *error = failure;
  return server.get();
}

bool PostgresServer::Start(std::string* error) {
  bin_ = FindBinFolder();
  const std::string version = fs::path(bin_).parent_path().filename().string();
  // One cached template per installed version, under the build's template folder.
  const std::string cache = std::string(POSTGRES_TEMPLATE_DIR) + "/" + version;
  if (bin_.empty() || !EnsureTemplate(bin_, cache, error)) return false;
  folder_ = MakeTempFolder("pgtest_XXXXXX");
  if (folder_.empty() || !HandOver(folder_)) {
    *error = "cannot make the server's folder";
    return false;
  }
  // Each server gets a fresh copy of the template, so databases never carry over between runs.
  if (!RunToEnd(Copy(cache, folder_ + "/data"), "copying the data folder", error)) return false;
  // Only the Unix socket in the private folder: no port to find, none to clash with other tests.
  server_ = Spawn(bin_ + "/postgres", {"-D", folder_ + "/data", "-k", folder_, "-c", "listen_addresses=", "-c",
                                       "fsync=off", "-c", "full_page_writes=off", "-c", "max_connections=40"});
  const auto end = std::chrono::steady_clock::now() + kStartWait;
  const std::string admin = AdminAddress("postgres");
  // Pings the socket every 20 ms. It gives up when postgres exits or kStartWait passes, and then
  // returns its output.
  while (PQping(admin.c_str()) != PQPING_OK) {
    if (!server_->Running() || std::chrono::steady_clock::now() > end) {
      *error = "the PostgreSQL server did not start:";
      for (const std::string& line : server_->Lines()) *error += "\n  " + line;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Creates the role that NewDatabase makes owner of each database.
  return Exec(admin, std::string("CREATE ROLE ") + kRole + " LOGIN PASSWORD '" + kPassword + "';", error);
}

PostgresServer::~PostgresServer() {
  if (server_ && server_->Running()) {
    server_->Signal(SIGINT);  // a fast shutdown: open sessions are ended
    server_->Wait(std::chrono::seconds(20));
  }
  server_.reset();
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

std::string PostgresServer::AdminAddress(const std::string& name) const {
  // The host part is empty, and host= names the socket folder, so libpq connects over the Unix
  // socket.
  return std::string("postgresql://") + kSuperuser + ":" + kPassword + "@/" + name + "?host=" + folder_;
}

std::string PostgresServer::NewDatabase(std::string* error, const std::string& encoding) {
  // Names run test1, test2, … per server. template0 allows an encoding other than template1's.
  const std::string name = "test" + std::to_string(++databases_);
  if (!Exec(AdminAddress("postgres"),
            "CREATE DATABASE " + name + " OWNER " + kRole + " ENCODING '" + encoding + "' TEMPLATE template0;", error)) {
    return "";
  }
  return std::string("postgresql://") + kRole + ":" + kPassword + "@/" + name + "?host=" + folder_;
}

bool PostgresServer::Exec(const std::string& address, const std::string& sql, std::string* error) {
  PGconn* conn = Connect(address);
  // PQconnectdbParams returns a connection even when it fails, so the status decides. PQfinish is
  // called either way.
  bool done = PQstatus(conn) == CONNECTION_OK;
  if (done) {
    PGresult* result = PQexec(conn, sql.c_str());
    // Both a command result and a row result count as success.
    done = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    if (!done) *error = PQresultErrorMessage(result);
    PQclear(result);
  } else {
    *error = PQerrorMessage(conn);
  }
  PQfinish(conn);
  return done;
}
