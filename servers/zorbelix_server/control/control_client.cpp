// Sending a command to the running server.
#include "servers/zorbelix_server/control/control_client.h"

#include "engine/platform/plat_local_socket.h"
#include "engine/common/src/base/tool_env.h"

namespace {

// Applies to each wait for data, not to the answer as a whole.
constexpr uint32_t kAnswerWaitMs = 10000;

// Reads until the server closes the connection; false when it does not within the wait.
bool ReadAnswer(PLAT_Socket socket, std::string* answer) {
  // Returns true only when the server closes the connection (a read of 0). A wait that is not
  // ready within kAnswerWaitMs, or a failed read, gives false.
  char buffer[1024];
  for (;;) {
    if (PLAT_SocketWait(socket, PLAT_WAIT_READ, kAnswerWaitMs) != 1) return false;
    const int32_t got = PLAT_SocketRecv(socket, buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) return true;
    answer->append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace

// The words are joined with single spaces into one line. A newline inside would split it into two
// commands on this line-based socket, so it is refused.
int CONTROL_Send(const std::string& path, const std::vector<std::string>& command, std::FILE* out) {
  std::string line;
  for (const std::string& word : command) line += (line.empty() ? "" : " ") + word;
  if (line.find('\n') != std::string::npos) return ToolEnv_Fail("a command is one line");
  PLAT_LOCAL_ERROR error = PLAT_LOCAL_ERROR::NONE;
  const PLAT_Socket socket = PLAT_LocalConnect(path.c_str(), &error);
  if (socket == PLAT_NO_SOCKET) {
    return ToolEnv_Fail("cannot reach the server at its control socket " + path + ": " + PLAT_LocalErrorText(error) +
                        " (is the server running with this database?)");
  }
  line += "\n";
  std::string answer;
  // A short send counts as no answer.
  const bool sent = PLAT_SocketSend(socket, line.data(), static_cast<int32_t>(line.size())) == static_cast<int32_t>(line.size());
  const bool answered = sent && ReadAnswer(socket, &answer);
  PLAT_SocketClose(socket);
  if (!answered) return ToolEnv_Fail("the server did not answer within 10 s");
  // The answer starts with "OK\n" and everything after those three bytes is printed as it came. An
  // "ERR " answer yields the text up to its first newline as the reason.
  if (answer.rfind("OK\n", 0) == 0) {
    std::fputs(answer.c_str() + 3, out);
    return 0;
  }
  if (answer.rfind("ERR ", 0) == 0) {
    const size_t end = answer.find('\n');
    return ToolEnv_Fail(answer.substr(4, end == std::string::npos ? std::string::npos : end - 4));
  }
  return ToolEnv_Fail("the server's answer is not understood");
}
