// LOGIN_LEASES: who is logged in where, in the cluster's PostgreSQL database (table
// cluster_logins: account, node, expires). A node holds a lease on the login of each of its users
// and renews them all while it runs; the lease of a node that died runs out after the lease time
// and the account may log in again anywhere. The database's clock alone decides. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "servers/zorbelix_server/world/peers.h"

struct pg_conn;

class LOGIN_LEASES {
 public:
  LOGIN_LEASES() = default;
  ~LOGIN_LEASES();
  LOGIN_LEASES(const LOGIN_LEASES&) = delete;
  LOGIN_LEASES& operator=(const LOGIN_LEASES&) = delete;

  // Connects to `address` as node `node` with leases of `seconds`, creates the table when needed
  // and drops what an earlier run of this node left; false with the reason (no password in it).
  bool Open(const std::string& address, const std::string& node, int32_t seconds, std::string* error);
  // Takes the login of `account` for this node: TAKEN while another node's lease runs.
  WORLD_PEERS::CLAIM Claim(int64_t account);
  // Gives the login of `account` back.
  void Release(int64_t account);
  // The node whose lease on the login of `account` runs now; "" none (or the database failed).
  std::string Holder(int64_t account);
  // Extends every lease of this node; false (LastError) when the database cannot be reached.
  bool Renew();
  // Gives every login of this node back and closes the connection.
  void Close();
  const std::string& LastError() const { return error_; }

 private:
  // Runs `sql` with `params`; the number of rows it returned or changed, -1 on failure (error_ set).
  // The first column of the first row returned goes to *first when given.
  int Run(const char* sql, const std::vector<std::string>& params, const char* what, std::string* first = nullptr);

  pg_conn* conn_ = nullptr;
  std::string node_;
  std::string seconds_;
  std::string shown_;                   // the address as logs may show it
  std::vector<std::string> passwords_;  // what must never appear in error_
  std::string error_;
};
