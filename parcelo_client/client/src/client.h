// CLIENT: the update client's program frame. It runs one update run: connect and log on to the
// packet server named in "parcelo.ini", send the installation's version header, receive the packet
// list, ask the user, request the missing packets one by one, log off, install them, delete the
// packet files and end the program with its exit code (2 done, 1 cancelled or failed). Every step
// adds a line to a scrolling message box drawn over the start picture. Main thread only.
#pragma once
#include <cstdint>

#include "engine/common/src/net/netip.h"
#include "engine/common/src/os/ticktimer.h"
#include "engine/frame/src/prgframe.h"
#include "engine/net/src/netapi_client.h"
#include "engine/modules/src/standard/version.h"
#include "engine/net/src/netaddress.h"
#include "engine/packets/install/packet_check.h"
#include "engine/packets/install/packet_install.h"
#include "engine/packets/packetsig/packet_keys.h"

class FCFLIB_TXT;
class GLOBAL_CONTROL_BASE;
class KORFONT_BASE;
class NETAPI;
class NETFLOW;
class PARCELO;
class PTRARY;
class SIMPLE_TEXTBOX;
class STRFMT;
struct GFXMISC;
struct GFXOBJ16;
struct IOEVE;
struct NET_USER;
struct THREAD;

// What the main program lends the client for its run.
struct CLIENT_SERVICES {
  const FCFLIB_TXT* texts;  // "parcelo.txt"
  KORFONT_BASE* font;       // font 0, for the message box and the requester
  GFXMISC* startPicture;    // the full-screen picture behind the message box
};

// Steps of the update run.
enum CLIENT_STATE : int16_t {
  CLIENT_WAIT_LOGON = 0,      // waiting for the log-on answer
  CLIENT_LOGGED_ON = 1,       // send the version message
  CLIENT_WAIT_LIST = 2,       // waiting for the packet list
  CLIENT_LIST_RECEIVED = 3,   // work out the needed packets
  CLIENT_ASK_USER = 4,        // the requester
  CLIENT_REQUEST_NEXT = 5,    // request the next needed packet
  CLIENT_WAIT_PACKET = 6,     // waiting for the requested packet
  CLIENT_LOG_OFF = 7,
  CLIENT_WAIT_LOGOFF = 8,     // waiting for the log-off answer
  CLIENT_INSTALL = 9,
  CLIENT_DELETE = 10,         // delete the packet files (also after a packet was refused)
  CLIENT_FINISH = 11,         // end the program with the result
  CLIENT_INSTALL_FAILED = 12, // the packet files stay; waiting for the user to leave
};

// State of the connection.
enum CLIENT_CONNECTION : int16_t {
  CLIENT_CONN_NONE = 0,
  CLIENT_CONN_LOGGED_ON = 1,
  CLIENT_CONN_LOGON_SENT = 2,
  CLIENT_CONN_LOGOFF_SENT = 3,
};

// Frame flags: what Update draws.
enum CLIENT_REDRAW : uint32_t {
  CLIENT_REDRAW_SCREEN = 1,  // start picture, panel and message box
  CLIENT_REDRAW_BOX = 2,     // panel and message box
};

// Exit codes of the update run.
constexpr int32_t CLIENT_RESULT_DONE = 2;
constexpr int32_t CLIENT_RESULT_CANCELLED = 1;
// Room of the needed-packet and received-file lists.
constexpr int32_t CLIENT_MAX_PACKETS = 1024;

class CLIENT : public PRGFRAME_BASE, public NETAPI_CLIENT_EVENTS {
 public:
  CLIENT(GLOBAL_CONTROL_BASE* control, const CLIENT_SERVICES* services);
  // Releases what Init created.
  ~CLIENT() override;

  // The start-up: version header, server address, message box, lists, network; 0, or -1 with the
  // failure logged (level 4).
  int16_t Init(THREAD* mainThread);
  // Releases everything Init created (the network first).
  void Shutdown();
  // Slot 2: the update run's loop; returns when the run ends, Escape is pressed or the program
  // closes.
  int16_t Run() override;
  // Slot 3: draws what the frame flags ask for (the whole screen or the message box) and presents it.
  int16_t Update() override;
  // Slot 4: draws and presents the whole screen at once (after the window was painted).
  int16_t Redraw() override;
  // Slot 5: one step of the update run; nothing once the run has ended (Escape).
  int16_t Step() override;
  // Connects to the server and sends the log-on request; 0, or -1 (text 8 shown).
  int16_t Connect();

  // The events of the network, forwarded by NETAPI.
  void OnLogonAccepted(uint32_t id) override;
  void OnLogoffAccepted(uint32_t id) override;
  void OnConnectionLost() override;
  void OnConnectionClosed() override;
  void OnData(const uint8_t* data, uint32_t length) override;
  void OnFileReceived(const char* name);
  void OnFileReceiveFailed(uint32_t sender, const char* name);
  // Handles one input event while the client's frame is current.
  void OnInput(const IOEVE* event);

  // The exit code the run ended with, or 0 while it has not ended by itself.
  int32_t ExitCode() const { return ended_ ? result_ : 0; }

 private:
  // Reads the trusted keys from "parcelo.ini" [security] public_key (none: packets are not verified,
  // which is logged); 0, or -1 when the value cannot be read.
  int16_t ReadTrustedKeys();
  int16_t InitMessageBox();
  int16_t InitNetwork(THREAD* mainThread);
  int16_t RegisterFrame();
  void UnregisterFrame();
  // Ends the update run with `result` as the program's exit code.
  void EndProgram(int32_t result);
  // Shows text `number` of the text library in the message box.
  void ShowText(int32_t number);
  // Shows a formatted line (copied).
  void ShowLine(const char* line);
  void AppendLine(const char* text, int16_t copy);
  void DrawMessageBox();

  // The steps of the update run (client_run.cpp).
  void SendVersion();
  void BuildNeededList();
  void AskUser();
  void RequestPacket();
  void WaitForPacket();
  int16_t LogOff();
  // With trusted keys: checks every received packet before any is installed (each one shown and
  // logged); 0, or -1 at the first packet refused.
  int16_t CheckAll();
  // Shows and logs why the received packet `name` was refused.
  void ReportRefusal(const char* name, const PKTCHECK_REPORT& report, const PKTCHECK_LEVEL& level);
  int16_t InstallAll();
  int16_t InstallPacket(const char* packetFile);
  // Recovers from an installation that a kill or power loss interrupted (logged); 0, or -1 when its
  // staging folder could not be cleared and stays.
  int16_t RecoverInstallation();
  // Shows and logs the message of an installation fault about file `name`.
  void ReportInstallFault(PKTINST_FAULT fault, const char* name);
  void DeletePackets();
  void Finish();
  void ReceivePacketList(const uint8_t* body, uint32_t length);

  GLOBAL_CONTROL_BASE* control_;
  CLIENT_SERVICES services_;
  NETFLOW* flow_ = nullptr;
  NETAPI* api_ = nullptr;
  NET_USER* user_ = nullptr;
  STRFMT* style_ = nullptr;
  GFXOBJ16* surface_ = nullptr;       // 600 x 300, the message box draws into it
  SIMPLE_TEXTBOX* box_ = nullptr;
  PTRARY* received_ = nullptr;        // names of the packet files received, owned copies
  PARCELO* packets_ = nullptr;
  VERSION version_{};
  PKTKEY_TRUSTED trusted_{};          // the keys packets must be signed with; none: not verified
  uint8_t versionHeader_[VERSION_FILE_SIZE] = {};
  NET_ADDRESS address_;
  NET_IPADDRESS connectTo_{};
  CLIENT_STATE state_ = CLIENT_WAIT_LOGON;
  CLIENT_CONNECTION connection_ = CLIENT_CONN_NONE;
  int16_t needed_[CLIENT_MAX_PACKETS] = {};
  int32_t neededCount_ = 0;
  int32_t next_ = 0;                  // index of the next packet to request; also packets received
  TICKTIMER requestTimer_;
  uint32_t requestTick_ = 0;
  int32_t result_ = CLIENT_RESULT_DONE;
  bool ended_ = false;
  bool registered_ = false;
  bool stagingKept_ = false;          // the staging folder of an interrupted installation could not be cleared
};
