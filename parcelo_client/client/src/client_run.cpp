// The steps of the update run: version message, packet list, the user's answer, requests and
// arrivals, log-off, installation, deletion of the packet files and the end.
#include <cstdio>
#include <cstring>

#include "engine/base/src/bfile.h"
#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/list/ptrary.h"
#include "engine/common/src/os/timing.h"
#include "engine/common/src/snd/le16.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/simplereq.h"
#include "engine/net/src/krnl_client.h"
#include "engine/net/src/netflow.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netplaymsg.h"
#include "parcelo_client/client/src/client.h"
#include "parcelo_client/client/src/client_netapi.h"
#include "parcelo_client/client/src/client_texts.h"
#include "parcelo_client/client/src/download_folder.h"
#include "engine/packets/install/packet_install.h"
#include "engine/packets/install/parcelo.h"

namespace {

// Step sleeps this long on each call while it waits for the log-on answer, so the run loop does
// not spin.
constexpr uint32_t kLogonWaitMs = 200;
// While a requested packet is outstanding, WaitForPacket shows a waiting line every 10000 ms; it
// sends no new request.
constexpr uint32_t kRequestReminderMs = 10000;
// Finish pauses this long before it ends the program.
constexpr uint32_t kFinishWaitMs = 1000;
// Room for a path in the download folder; a name that does not fit makes DOWNLOADS_Path fail,
// which CheckAll reports as an unreadable packet.
constexpr size_t kPathSize = 256;

// The messages of the installation's faults, indexed by PKTINST_FAULT; "%s" takes the file.
constexpr const char* kInstallMessages[] = {
    "",
    "CLIENT::InstallPacket: Cannot alloc packet library.",
    "CLIENT::InstallPacket: Cannot load packet library.",
    "CLIENT::InstallPacket: Create filelist failed.",
    "CLIENT::InstallPacket: File name refused: %s",
    "CLIENT::InstallPacket: Cannot depack packet.",
    "CLIENT::InstallPacket: Size or checksum mismatch: %s",
    "CLIENT::InstallPacket: Error writing packet.",
    "CLIENT::InstallPacket: Cannot move file into place: %s",
    "CLIENT::InstallPacket: The folder parcelo.stg of an interrupted installation is in the way; check it and remove it.",
    "CLIENT::InstallPacket: Stopped.",
};
// ReportInstallFault indexes the table by the fault, so there must be one entry for each fault
// from 0 through PKTINST_STOPPED; each entry takes at most one "%s".
static_assert(sizeof kInstallMessages / sizeof kInstallMessages[0] == PKTINST_STOPPED + 1,
              "one message per fault");

}  // namespace

// Each state does one piece of work and names the next state; the waiting states are left by the
// network callbacks in this file, such as ReceivePacketList and OnFileReceived.
int16_t CLIENT::Step() {
  // Once the run has ended, further calls do nothing, whatever state_ holds.
  if (ended_) return 0;
  switch (state_) {
    case CLIENT_WAIT_LOGON:
      TIMING_Sleep(kLogonWaitMs);
      return 0;
    case CLIENT_LOGGED_ON:
      ShowText(TEXT_LOGGED_ON);
      SendVersion();
      // The state must already be CLIENT_WAIT_LIST when the list arrives, because
      // ReceivePacketList ignores a list in any other state.
      state_ = CLIENT_WAIT_LIST;
      ShowText(TEXT_VERSION_SENT);
      return 0;
    case CLIENT_LIST_RECEIVED:
      BuildNeededList();
      return 0;
    case CLIENT_ASK_USER:
      AskUser();
      return 0;
    case CLIENT_REQUEST_NEXT:
      RequestPacket();
      return 0;
    case CLIENT_WAIT_PACKET:
      WaitForPacket();
      return 0;
    case CLIENT_LOG_OFF:
      return LogOff();
    case CLIENT_INSTALL:
      // Every packet is checked before the first one is installed, so a refused packet leaves the
      // installation untouched.
      if (CheckAll() != 0) {
        // Nothing was installed; the refused packet files go.
        result_ = CLIENT_RESULT_CANCELLED;
        state_ = CLIENT_DELETE;
        return -1;
      }
      if (InstallAll() != 0) {
        // The packet files stay on disk; trying again would fail the same way.
        state_ = CLIENT_INSTALL_FAILED;
        return -1;
      }
      state_ = CLIENT_DELETE;
      return 0;
    case CLIENT_DELETE:
      DeletePackets();
      state_ = CLIENT_FINISH;
      return 0;
    case CLIENT_FINISH:
      Finish();
      return 0;
    // These states wait for a callback or for the user to leave, so a step does nothing here.
    case CLIENT_WAIT_LIST:
    case CLIENT_WAIT_LOGOFF:
    case CLIENT_INSTALL_FAILED:
      return 0;
  }
  return 0;
}

// Wraps the installation's version header in a PARCELO_MSG_VERSION message and sends it to the
// server; when the message cannot be built, nothing is sent.
void CLIENT::SendVersion() {
  uint32_t length = 0;
  uint8_t* message = NETPLAYMSG_Build(versionHeader_, sizeof versionHeader_, PARCELO_MODULE, PARCELO_MSG_VERSION, &length);
  if (!message) return;
  api_->NETAPI_SendData(address_.GetOwnId(), USR_SERVER, message, length);
  // The caller owns the built message, so it is freed here after the send.
  BL_DebugFreeMem(message);
}

// NETPLAYMSG_Parse strips the message header and returns the body, or null when the message is too
// short to carry one.
void CLIENT::OnData(const uint8_t* data, uint32_t length) {
  uint32_t bodyLength = 0;
  const uint8_t* body = NETPLAYMSG_Parse(data, length, &bodyLength);
  if (!body) {
    api_->Log(LOG_WARNING, "NETAPI: CLI_DataReceived: Message too short.");
    return;
  }
  // A wrong module is only logged; the message id is still acted on below.
  if (NETPLAYMSG_Module(data) != PARCELO_MODULE) api_->Log(LOG_WARNING, "NETAPI: CLI_DataReceived: Wrong packet ID: module.");
  switch (NETPLAYMSG_Id(data)) {
    case PARCELO_MSG_LIST:
      ReceivePacketList(body, bodyLength);
      break;
    // A refusal is shown and logged, but the state stays as it is.
    case PARCELO_MSG_REFUSED:
      ShowText(TEXT_REFUSED);
      api_->Log(LOG_ERROR, CLIENT_Text(services_.texts, TEXT_REFUSED));
      break;
    default:
      api_->Log(LOG_WARNING, "NETAPI::CLI_DataReceived: Wrong packet ID: unknown.");
      break;
  }
}

// Text 13 is shown before the state check, so it also appears for a list that is then ignored; for
// example, a second list that arrives after the first has moved the state on.
void CLIENT::ReceivePacketList(const uint8_t* body, uint32_t length) {
  api_->Log(LOG_INFO, "NETAPI::DataReceived: PacketList received.");
  ShowText(TEXT_LIST_RECEIVED);
  if (state_ != CLIENT_WAIT_LIST) {
    api_->Log(LOG_WARNING, "NETAPI::DataReceived: PacketList not expected, ignored.");
    return;
  }
  bool damaged = false;
  PARCELO_LIST* list = PARCELO::ReadPacketList(body, length, &damaged);
  // The damaged flag separates a malformed list from an allocation failure; in both cases the
  // state stays CLIENT_WAIT_LIST.
  if (!list) {
    const char* text =
        damaged ? "NETAPI::DataReceived: PacketList damaged." : "NETAPI::DataReceived: Cannot alloc PacketList.";
    api_->Log(LOG_ERROR, text);
    ShowLine(text);
    return;
  }
  packets_->ReplaceList(list);
  state_ = CLIENT_LIST_RECEIVED;
}

void CLIENT::BuildNeededList() {
  // needed_ is filled from the installation's patch level with at most CLIENT_MAX_PACKETS record
  // numbers, and their count is returned; next_ restarts so the requests begin at the first one.
  neededCount_ = packets_->NeededPackets(version_.patchLevel, needed_, CLIENT_MAX_PACKETS);
  next_ = 0;
  // When nothing is needed, the run goes straight to log-off without asking the user.
  if (neededCount_ == 0) {
    ShowText(TEXT_UP_TO_DATE);
    state_ = CLIENT_LOG_OFF;
    return;
  }
  state_ = CLIENT_ASK_USER;
  ShowText(TEXT_PACKETS_NEEDED);
  // The total is summed in bytes and converted once, so sizes are not rounded per packet: packets
  // of 500 and 3000 bytes show as 1 KB and 2 KB, but the total of 3500 bytes shows as 3 KB.
  int64_t total = 0;
  char line[200];
  for (int32_t i = 0; i < neededCount_; ++i) {
    const PARCELO_PACKET* packet = packets_->Record(needed_[i]);
    CLIENT_PacketLine(line, sizeof line, services_.texts, needed_[i], packet);
    ShowLine(line);
    total += packet->size;
  }
  CLIENT_TotalLine(line, sizeof line, services_.texts, neededCount_, total);
  ShowLine(line);
  ShowText(TEXT_PLEASE_CONFIRM);
}

void CLIENT::AskUser() {
  const SIMPLEREQ_TEXTS question{CLIENT_Text(services_.texts, TEXT_ASK_TITLE),
                                 {CLIENT_Text(services_.texts, TEXT_ASK_LINE1),
                                  CLIENT_Text(services_.texts, TEXT_ASK_LINE2),
                                  CLIENT_Text(services_.texts, TEXT_ASK_LINE3), nullptr},
                                 {CLIENT_Text(services_.texts, TEXT_ASK_YES), CLIENT_Text(services_.texts, TEXT_ASK_NO),
                                  nullptr}};
  // Only an answer of 0, the first button, goes on; any other answer cancels the run.
  const int16_t answer = SimpleReq_Run(control_, services_.font, &question);
  // The requester's frame was the current one; this frame takes the input again.
  UnregisterFrame();
  RegisterFrame();
  frameFlags.Add(CLIENT_REDRAW_SCREEN);
  if (answer != 0) {
    // A refusal ends the run at once as cancelled, without log-off or the pause in Finish.
    EndProgram(CLIENT_RESULT_CANCELLED);
  } else if (DOWNLOADS_Prepare() != 0) {
    const char* text = "CLIENT: Cannot make the download folder parcelo.dl.";
    LOG_Write(nullptr, LOG_ERROR, text);
    ShowLine(text);
    result_ = CLIENT_RESULT_CANCELLED;
    state_ = CLIENT_FINISH;
  } else {
    state_ = CLIENT_REQUEST_NEXT;
  }
}

void CLIENT::RequestPacket() {
  // The caller must keep next_ below neededCount_; BuildNeededList (with a non-zero count) and
  // OnFileReceived only enter CLIENT_REQUEST_NEXT when that holds.
  const int16_t number = needed_[next_];
  uint8_t body[2];
  // The packet number goes out as two little-endian bytes; for example, 300 becomes 0x2C 0x01.
  LE16_Put(body, static_cast<uint16_t>(number));
  uint32_t length = 0;
  uint8_t* message = NETPLAYMSG_Build(body, sizeof body, PARCELO_MODULE, PARCELO_MSG_REQUEST, &length);
  if (message) {
    api_->NETAPI_SendData(address_.GetOwnId(), USR_SERVER, message, length);
    BL_DebugFreeMem(message);
  }
  char line[160];
  std::snprintf(line, sizeof line, "%s%d", CLIENT_Text(services_.texts, TEXT_REQUESTING), static_cast<int>(number));
  ShowLine(line);
  // requestTick_ marks when the request went out, so the waiting lines can show the elapsed
  // seconds; the timer paces those lines.
  requestTick_ = TIMING_Ticks();
  requestTimer_.Start(kRequestReminderMs);
  state_ = CLIENT_WAIT_PACKET;
}

void CLIENT::WaitForPacket() {
  if (!requestTimer_.Expired()) return;
  char line[200];
  // The tick difference is divided by 1000 for the seconds shown; for example, a difference of
  // 20500 shows as 20.
  std::snprintf(line, sizeof line, "%s%lu%s", CLIENT_Text(services_.texts, TEXT_WAITING),
                static_cast<unsigned long>((TIMING_Ticks() - requestTick_) / 1000),
                CLIENT_Text(services_.texts, TEXT_WAITING_END));
  ShowLine(line);
  requestTimer_.Start(kRequestReminderMs);
}

// The arrival line is shown for every file, but only a file that arrives while a request is
// outstanding is listed and counted.
void CLIENT::OnFileReceived(const char* name) {
  char line[200];
  std::snprintf(line, sizeof line, "   %s %s", CLIENT_Text(services_.texts, TEXT_RECEIVED), name);
  ShowLine(line);
  if (state_ != CLIENT_WAIT_PACKET) {
    api_->Log(LOG_WARNING, "NETAPI: CLI_FileReceived: File not requested, not installed.");
    return;
  }
  const size_t size = std::strlen(name) + 1;
  auto* copy = static_cast<char*>(BL_GETMEM(size));
  if (copy) {
    std::memcpy(copy, name, size);
    // When the copy cannot be allocated or added, the file is not listed, so it is neither
    // checked, installed nor deleted; next_ still advances below.
    if (received_->Add(copy) < 0) BL_DebugFreeMem(copy);
  }
  // Each arrival counts as the answer to the current request; the file's name is not matched
  // against the requested number.
  ++next_;
  if (next_ < neededCount_) {
    state_ = CLIENT_REQUEST_NEXT;
  } else {
    state_ = CLIENT_LOG_OFF;
    ShowText(TEXT_ALL_RECEIVED);
  }
}

// A failed transfer ends the run as cancelled through Finish; the state goes straight to
// CLIENT_FINISH.
void CLIENT::OnFileReceiveFailed(uint32_t sender, const char* name) {
  char line[200];
  std::snprintf(line, sizeof line, "FileReceived: Receive failed: <%s> from ID %lu", name,
                static_cast<unsigned long>(sender));
  api_->Log(LOG_ERROR, line);
  ShowLine(line);
  state_ = CLIENT_FINISH;
  result_ = CLIENT_RESULT_CANCELLED;
}

int16_t CLIENT::LogOff() {
  // A log-off request is sent only over a live log-on; otherwise the run still passes through
  // CLIENT_WAIT_LOGOFF.
  if (connection_ == CLIENT_CONN_LOGGED_ON) {
    ShowText(TEXT_LOGGING_OFF);
    if (SendLogoffRequest(flow_->driver, user_) != 0) {
      ShowText(TEXT_LOGOFF_FAILED);
      // The state stays CLIENT_LOG_OFF, so the next step tries the log-off again.
      return -1;
    }
    connection_ = CLIENT_CONN_LOGOFF_SENT;
  } else {
    ShowText(TEXT_NOT_LOGGED_ON);
  }
  state_ = CLIENT_WAIT_LOGOFF;
  return 0;
}

int16_t CLIENT::CheckAll() {
  // Without trusted keys, every packet passes unchecked.
  if (trusted_.count == 0) return 0;
  // level starts at the installation's version and patch level and goes to PKTCHECK_Check by
  // pointer; `before` keeps the value it had for this packet, so a refusal reports the level this
  // packet was compared against.
  PKTCHECK_LEVEL level{version_.version, version_.patchLevel};
  for (int32_t i = 0; i < received_->Size(); ++i) {
    const auto* name = static_cast<const char*>(received_->Get(i));
    if (!name) continue;
    char path[kPathSize];
    PKTCHECK_REPORT report{};
    const PKTCHECK_LEVEL before = level;
    // A path that does not fit is reported as an unreadable packet, with the reason filled in
    // here.
    if (DOWNLOADS_Path(name, path, sizeof path) != 0) {
      report.fault = PKTCHECK_UNREADABLE;
      std::snprintf(report.problem, sizeof report.problem, "its name is too long");
    } else {
      PKTCHECK_Check(path, trusted_, &level, &report);
    }
    if (report.fault != PKTCHECK_PASSED) {
      ReportRefusal(name, report, before);
      return -1;
    }
    char line[200];
    std::snprintf(line, sizeof line, "CLIENT::CheckPacket: %s verified (key %s, patch level %d).", name, report.keyId,
                  static_cast<int>(report.carried.patchLevel));
    LOG_Write(nullptr, LOG_INFO, line);
    ShowLine(line);
  }
  return 0;
}

// `level` is the level before the refused packet was checked; for a passed packet, nothing is
// written.
void CLIENT::ReportRefusal(const char* name, const PKTCHECK_REPORT& report, const PKTCHECK_LEVEL& level) {
  char why[200];
  switch (report.fault) {
    case PKTCHECK_UNREADABLE:
      std::snprintf(why, sizeof why, "it cannot be read: %s", report.problem);
      break;
    case PKTCHECK_UNSIGNED:
      std::snprintf(why, sizeof why, "it is not signed");
      break;
    case PKTCHECK_OTHER_KEY:
      std::snprintf(why, sizeof why, "it is signed by another key (%s)", report.keyId);
      break;
    case PKTCHECK_SIGNATURE_DAMAGED:
      std::snprintf(why, sizeof why, "its signature is damaged");
      break;
    case PKTCHECK_MISMATCH:
      std::snprintf(why, sizeof why, "its content does not match its signature");
      break;
    case PKTCHECK_NO_VERSION:
      std::snprintf(why, sizeof why, "it carries no version header");
      break;
    case PKTCHECK_LOWER_VERSION:
      std::snprintf(why, sizeof why, "it would lower the version from %d to %d", static_cast<int>(level.version),
                    static_cast<int>(report.carried.version));
      break;
    case PKTCHECK_LOWER_PATCH:
      std::snprintf(why, sizeof why, "it would lower the patch level from %d to %d",
                    static_cast<int>(level.patchLevel), static_cast<int>(report.carried.patchLevel));
      break;
    case PKTCHECK_REPLAY:
      std::snprintf(why, sizeof why, "it is installed already (patch level %d)", static_cast<int>(level.patchLevel));
      break;
    case PKTCHECK_PASSED:
      return;
  }
  char message[320];
  std::snprintf(message, sizeof message, "CLIENT::CheckPacket: Packet %s refused: %s. Nothing was installed.", name,
                why);
  LOG_Write(nullptr, LOG_ERROR, message);
  ShowLine(message);
}

// The packets are installed in their order of arrival, and the loop stops at the first failure;
// packets installed before it stay installed.
int16_t CLIENT::InstallAll() {
  ShowText(TEXT_INSTALLING);
  char line[200];
  for (int32_t i = 0; i < received_->Size(); ++i) {
    const auto* name = static_cast<const char*>(received_->Get(i));
    if (!name) continue;
    std::snprintf(line, sizeof line, "%s %s", CLIENT_Text(services_.texts, TEXT_INSTALL_PACKET), name);
    ShowLine(line);
    LOG_Write(nullptr, LOG_INFO, line);
    char path[kPathSize];
    // When the path does not fit, -1 comes back with no fault message of its own.
    if (DOWNLOADS_Path(name, path, sizeof path) != 0 || InstallPacket(path) != 0) return -1;
  }
  return 0;
}

int16_t CLIENT::InstallPacket(const char* packetFile) {
  PKTINST_REPORT report;
  // report.name is read only when the install did not succeed.
  const PKTINST_FAULT fault = PKTINST_Install(packetFile, &report);
  if (fault == PKTINST_DONE) return 0;
  ReportInstallFault(fault, report.name);
  return -1;
}

void CLIENT::ReportInstallFault(PKTINST_FAULT fault, const char* name) {
  char message[160];
  // The fault picks its message from the table; a message without "%s" ignores the name.
  std::snprintf(message, sizeof message, kInstallMessages[fault], name);
  LOG_Write(nullptr, LOG_ERROR, message);
  ShowLine(message);
}

void CLIENT::DeletePackets() {
  ShowText(TEXT_DELETING);
  char line[200];
  // Each packet file is removed from the download folder and its entry dropped from received_; a
  // file whose path does not fit stays on disk.
  for (int32_t i = 0; i < received_->Size(); ++i) {
    const auto* name = static_cast<const char*>(received_->Get(i));
    if (!name) continue;
    std::snprintf(line, sizeof line, "   %s %s", CLIENT_Text(services_.texts, TEXT_DELETED), name);
    ShowLine(line);
    char path[kPathSize];
    if (DOWNLOADS_Path(name, path, sizeof path) == 0) DeleteFileBL(path);
    received_->Remove(i);
  }
  // The download folder goes after its files.
  DOWNLOADS_Remove();
}

void CLIENT::Finish() {
  TIMING_Sleep(kFinishWaitMs);
  // The state goes back to CLIENT_WAIT_LOGON, so a further step only sleeps instead of finishing
  // again.
  state_ = CLIENT_WAIT_LOGON;
  // The completion text is shown only when the result is still CLIENT_RESULT_DONE.
  if (result_ == CLIENT_RESULT_DONE) ShowText(TEXT_UPDATE_DONE);
  ShowText(TEXT_PROGRAM_ENDS);
  EndProgram(result_);
}
