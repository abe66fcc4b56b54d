// CLIENT: one visit of the chat world. It owns everything the visit needs (network, main map, figure
// libraries, screen menus, text box and input line, world objects, player data, version header,
// the open window), connects and logs in, runs the on-air loop at 40 frames a second, turns the world
// messages of the server into figures, items, signs and windows, and sends the user's actions as
// world messages. Main thread only; network events arrive through NETFLOW inside the loop, input
// events through the program frame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/frame/src/prgframe.h"
#include "engine/net/src/netapi_client.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/modules/src/standard/version.h"
#include "engine/net/src/netaddress.h"
#include "zorbelix_client/client/sharedsource/zbx_messages.h"
#include "zorbelix_client/client/src/client/client_windows.h"
#include "zorbelix_client/client/src/login/chat_history.h"
#include "zorbelix_client/client/src/login/player_data.h"
#include "zorbelix_client/client/src/login/visit_notice.h"

class CHAT;
class COMINPUT;
class FCFLIB_TXT;
class GLOB_LOADER;
class GLOBAL_CONTROL_BASE;
class KORFONTCTRL_BASE;
class MAINMAP;
class MAINMAP_WORLD;
class NETAPI;
class NETFLOW;
class SCRMENU_CTRL;
class SIMPLE_TEXTBOX;
class STRFMT;
class ZORBFIGUR;
class ZORBOBJ_CTRL;
class WINDOW_REQUESTER_BASE;
class PAGE_WINDOW;
class WM_WHOBBYSELECT;
class WM_WLOOKSELECT;
struct SCRMENU_RESULT;
struct IOEVE;
struct NET_USER;
struct THREAD;

// Connection state.
enum CLIENT_CONNECTION : int16_t {
  CLIENT_LOGGED_OFF = 0,
  CLIENT_CONNECTED = 1,
  CLIENT_CONNECTING = 2,
  CLIENT_LOGOFF_REQUESTED = 3,
};

// How a visit's loop ended.
enum CLIENT_END : int16_t {
  CLIENT_END_RUNNING = 0,
  CLIENT_END_EXIT = 1,     // the program window was closed (the program ends)
  CLIENT_END_LEAVE = 2,    // Escape or the quit window: back to the start page
  CLIENT_END_LOST = 3,     // the connection ended (a moderator, the server stopped, lost)
  CLIENT_END_REFUSED = 4,  // the server refused the login
};

// Failure code of Init (low 16 bits all ones).
constexpr int16_t CLIENT_INIT_FAILED = -1;
// A world message sent by a client without a connection: its number and record.
struct CLIENT_SENT {
  int32_t number;
  std::vector<uint8_t> record;
};

// Frame number of the client's program frame.
constexpr int16_t CLIENT_FRAME_ID = 2;

class CLIENT : public PRGFRAME_BASE, public NETAPI_CLIENT_EVENTS {
 public:
  // Clears every pointer; nothing is built before Init.
  explicit CLIENT(GLOBAL_CONTROL_BASE* control);
  // Destroy.
  ~CLIENT() override;

  // The start-up steps 1..15 (each logged); the registration data only matters with `firstLogin`.
  // 0, or CLIENT_INIT_FAILED with everything built so far destroyed.
  int16_t Init(THREAD* mainThread, const REGISTRATION_DATA& registration, bool firstLogin);
  // The parts that world messages act on (fonts, text box, map, figure libraries, world objects,
  // player data) without a display or a connection, drawing into `screen` (not owned): what is sent
  // goes nowhere. For checks of the receive path. 0, or CLIENT_INIT_FAILED as Init.
  int16_t InitOffline(GFXOBJ16* screen);
  // The world messages an offline client sent so far, in order.
  const std::vector<CLIENT_SENT>& OfflineSent() const { return offlineSent_; }
  // One frame's world work of an offline client: menus and objects step, windows time out, a
  // requested window opens, the scene is drawn into the screen (no input, no network, no flip).
  void StepOffline();
  // Deletes every owned object in reverse order of creation; logs "Zorbelix Client: Client removed!".
  void Destroy();
  // The on-air loop: connects, then runs frames until the visit ends; 0.
  int16_t Run() override;
  // Draws what changed (everything after a request or a repaint) and flips.
  int16_t Update() override;
  int16_t Redraw() override;
  // How the loop ended.
  CLIENT_END Ended() const { return end_; }
  // The user's own figure, null until the server placed it on a layer.
  ZORBFIGUR* OwnFigure() const { return ownFigure_; }
  // What the player is to be told about how the visit ended (a refused login: the server's reason;
  // an ended connection: what happened, with the server's last line just before), or null.
  const VISIT_NOTICE* Notice() const { return hasNotice_ ? &notice_ : nullptr; }
  // True once the server accepted the login.
  bool LoggedIn() const { return loggedIn_; }

  // Opens the connection with the log-on request (texts in the text box).
  void Connect();
  // Sends the log-off request when connected.
  void Disconnect();

  // The network events, forwarded by NETAPI.
  void OnLogonAccepted(uint32_t id) override;
  void OnLogoffAccepted(uint32_t id) override;
  void OnConnectionLost() override;
  void OnConnectionClosed() override;
  // One application message from the server: module 4 chat packets and module 9 world messages.
  void OnData(const uint8_t* data, uint32_t length) override;
  // One input event while the client's frame is current.
  void OnInput(const IOEVE* event);

  // The login name and password of this visit (kept in PLAYER_DATA only).
  void SetLogin(const char* name, const char* password);
  // Sends world message `number` built as `record` to the server. A record that could not be built
  // (empty) or wrapped is not sent: logs "Corrupted MSG." and shows "FEHLER: Übertragung
  // fehlerhaft.".
  void SendRecord(int32_t number, const std::vector<uint8_t>& record);
  // Stores a window number; the loop opens it when no window is open and the map is not loading.
  void RequestWindow(int16_t number) { requestedWindow_ = number; }

 private:
  // client.cpp: start-up pieces.
  int16_t Fail(const char* text);
  int16_t InitDisplayParts();
  int16_t InitApi();
  int16_t InitFlow(THREAD* mainThread);
  int16_t InitWorldParts();

  // client_text.cpp: the text box (a time stamp before each line when switched on) and its comforts.
  void Show(const char* line);
  // A line drawn in `lineStyle` (null: the box's style).
  void ShowStyled(const char* line, const STRFMT* lineStyle);
  void ShowText(int32_t number, const char* line = nullptr);
  // A chat line of figure `sender`: highlighted, with the mention sound, when it is someone else's
  // and names the own figure.
  void ShowChatLine(const char* line, int32_t sender);
  // Up (`older`) or Down in the chat line: the previous or next sent line of the history.
  void RecallLine(bool older);
  // The mouse wheel over the chat box's lines scrolls them.
  void OnWheel(const IOEVE* event);
  // Ends the visit because the connection ended, with program text `number` as what happened.
  void ConnectionEnded(int32_t number);
  // Ends the visit `how` (when it still runs) with `notice` for the page the player returns to.
  void EndWithNotice(CLIENT_END how, const VISIT_NOTICE& notice);

  // client_receive.cpp: one handler per received world message.
  void ReceiveWorld(int16_t number, const uint8_t* body, uint32_t length);
  void ReceiveChatPacket(int16_t id, const uint8_t* body, uint32_t length);
  void OnLoginOk(const ZBXM_LOGINOK& message);
  void OnLoginFailed(const ZBXM_LOGINFAILED& message);
  void OnEnterLayer(const ZBXM_ENTERLAYER& message);
  void OnLeaveLayer(const ZBXM_LEAVELAYER& message);
  void OnMove(const ZBXM_MOVE& message);
  void OnFace(const ZBXM_FACE& message);
  void OnGesture(const ZBXM_GESTURE& message);
  void OnSetSex(const ZBXM_SETSEX& message);
  void OnBodyPart(const ZBXM_BODYPART& message);
  void OnFigureInfo(const ZBXM_FIGURINFO& message);
  void OnChat(const ZBXM_CHAT& message);
  void OnQuery(const ZBXM_QUERY& message);
  void OnQueryResult(const ZBXM_QUERYRESULT& message);
  void OnSign(const ZBXM_SIGN& message);
  void OnSign4(const ZBXM_SIGN4& message);
  // Replaces the text of sign `id`, or places a new sign of one or four lines at (x, y).
  void PlaceSign(int16_t id, int32_t x, int32_t y, const char (*lines)[kZbxSignWidth], int lineCount);
  void OnNewItem(const ZBXM_NEWITEM& message);
  void OnItemRemoved(const ZBXM_ITEMREMOVED& message);
  void OnNotTaken(const ZBXM_NOTTAKEN& message);
  void OnTakeOk(const ZBXM_TAKEOK& message);
  void OnGiveItem(const ZBXM_GIVEITEM& message);
  void OnMessageBox(const ZBXM_MESSAGEBOX& message);
  void OnEffect(const ZBXM_EFFECT& message);
  void OnWarpCommand(const ZBXM_WARPCMD& message);
  void OnLook(const ZBXM_LOOK& message);
  void OnMusicList(const ZBXM_MUSICLIST& message);
  // Reads a world message as T (dropped and logged when too short) and passes it to `handler`.
  template <class T>
  void Handle(int16_t number, const uint8_t* body, uint32_t length, void (CLIENT::*handler)(const T&));

  // client_send.cpp: every send goes through SendRecord.
  template <class T>
  void Send(int32_t number, const T& message) {
    SendRecord(number, ZBX_Build(message));
  }
  void SendChatLine(const char* line);
  void SendExpression(int16_t expression);
  void SendGesture();
  void SendMove(int32_t destX, int32_t destY);
  void SendRequestInfo(int32_t id);
  void SendHobby(int16_t kind, int16_t index, int32_t value);
  // Give, use and discard the held item; each does nothing when nothing is held.
  void GiveItem(int32_t receiver, bool checkSelection);
  void UseItem();
  void DiscardItem();
  // The own figure and PLAYER_DATA hold nothing.
  void ClearHeldItem();
  // The own figure and PLAYER_DATA hold `type` (item `number`).
  void HoldItem(int32_t number, int32_t type);

  // client_layer.cpp: the own figure entering and leaving, other figures, effects.
  void EnterLayer(const ZBXM_ENTERLAYER& message);
  void DropOwnFigure();
  ZORBFIGUR* MakeFigure(const ZBXM_ENTERLAYER& message);
  void PlayEffect(int16_t kind, int32_t x, int32_t y);
  void PlaySound(int16_t number);
  // Scrolls the view smoothly so that a figure standing at the world point (x, y) comes to the
  // middle of the map area the menus leave free.
  void ScrollToWorld(int32_t x, int32_t y);
  void ScrollToOwnFigure();
  // Once per frame: when the own figure (with its name label) comes near an edge of the free map
  // area, or under a menu, the view scrolls it back to the middle, as far as the layer's edges allow.
  void KeepOwnFigureInView();
  // The layer the own figure left to through an exit.
  int16_t OwnTargetLayer() const;
  void ApplyPlayerStats();
  int32_t OwnId() const;

  // client_windows.cpp: requested and open windows.
  void OpenRequestedWindow();
  // Opens the requested window when none is open and the map is not loading.
  void OpenWindowWhenFree();
  void CloseWindow();
  void WindowClicked(int16_t x, int16_t y);
  void WindowResult(int16_t button);
  void AnswerGiveRequest(int16_t button);
  // The name of the figure that offers an item, or null when it is not on the layer.
  const char* GiverName() const;
  void CheckWindowTimeouts();

  // client_input.cpp: keys, characters and clicks.
  void OnKeyUp(uint32_t key);
  void OnCharacter(uint32_t character);
  void OnFunctionKey(uint32_t key);
  void OnEnter();
  void FindFigure(const char* prefix);
  void TogglePrivateChat();
  void ShowNames();
  void SetStarrySky(bool visible);
  void ClickWorld(int16_t x, int16_t y);
  // A click on a figure: shows or asks for its info, opens the figure menu on a second click.
  void ClickFigure(int32_t id, bool again);
  void Walk(int16_t x, int16_t y);

  // client_menus.cpp: what the screen menus' entries do, and the folding of the chat menu.
  void MenuClicked(const SCRMENU_RESULT& result);
  void FigureMenuAction(const SCRMENU_RESULT& result);
  void SetStat(int16_t stat, int16_t value);
  // Private chat with `partner` on, or off; the figure menu shows the flag.
  void SetPrivate(bool on, int32_t partner = 0);
  // The name of private partner `partner`: the figure on the layer, else the name it had when the
  // private chat began; null when unknown.
  const char* PartnerName(int32_t partner) const;
  // F1 and chat entry 1 / F2 and chat entry 2; the view brings the own figure back into the map area.
  void ToggleChatFold();
  void SwitchChatHeight();
  // Forgets `figure` in the figure menu when it is the one shown there (before it is destroyed).
  void ForgetShownFigure(const ZORBFIGUR* figure);

  // client_hobby.cpp: the hobby window.
  void OpenHobbyWindow();
  void HobbyWindowClicked(int16_t x, int16_t y);
  void TakeHobbies(const int16_t* hobbies);
  void CloseHobbyWindow();

  // client_look.cpp: the look window.
  void OpenLookWindow();
  void LookWindowClicked(int16_t x, int16_t y);
  // Sends a body-part message for each part of the own figure that the window changed.
  void TakeLook(const WM_WLOOKSELECT& window);
  void CloseLookWindow();
  // The open window that covers the whole screen (hobby or look window), or null.
  PAGE_WINDOW* PageWindow() const;

  // client_run.cpp: the parts of one frame.
  bool RunFrame();
  void StepObjects();
  void DrawScene();
  // Draws the input line into the menus' input picture when it changed.
  void DrawInputLine();
  void EndVisit(CLIENT_END how);

  GLOBAL_CONTROL_BASE* control_;
  // Registration data and the first-login flag.
  bool firstLogin_ = false;
  REGISTRATION_DATA registration_{};
  NET_ADDRESS address_;
  GFXOBJ16* screen_ = nullptr;          // the display's draw target, not owned
  KORFONTCTRL_BASE* fonts_ = nullptr;
  FCFLIB_TXT* texts_ = nullptr;         // "zorbix.txt"
  STRFMT* style_ = nullptr;
  STRFMT* mentionStyle_ = nullptr;      // lines that name the own figure
  STRFMT* markerStyle_ = nullptr;       // the chat box's marker while scrolled back
  bool timeStamps_ = false;             // "[HH:MM] " before each line of the box
  CHAT_HISTORY history_;                // the lines sent in this visit
  NETAPI* api_ = nullptr;
  NETFLOW* flow_ = nullptr;
  NET_USER* user_ = nullptr;            // the kernel's user of the connection
  MAINMAP* map_ = nullptr;
  MAINMAP_WORLD* world_ = nullptr;
  GLOB_LOADER* loader_ = nullptr;
  SCRMENU_CTRL* menus_ = nullptr;
  SIMPLE_TEXTBOX* box_ = nullptr;       // draws into the chat menu's text picture
  COMINPUT* input_ = nullptr;
  ZORBOBJ_CTRL* objects_ = nullptr;
  PLAYER_DATA* player_ = nullptr;
  CHAT* chat_ = nullptr;
  VERSION version_{};
  bool versionLoaded_ = false;

  CLIENT_CONNECTION connection_ = CLIENT_LOGGED_OFF;
  ZORBFIGUR* ownFigure_ = nullptr;      // also in objects_
  bool figureInfoReceived_ = false;
  bool findFigureMode_ = false;
  bool controlKey_ = false;
  bool scrollToFigure_ = false;
  bool privateFlag_ = false;
  int32_t privatePartner_ = 0;
  std::string privatePartnerName_;
  int32_t selectedFigure_ = 0;          // the figure selected on the map
  bool loggedIn_ = false;
  // The server's last line (a chat packet) and when it came: a moderator's reason just before the
  // connection ends.
  std::string lastServerLine_;
  uint32_t lastServerLineTick_ = 0;
  VISIT_NOTICE notice_{};
  bool hasNotice_ = false;

  int16_t requestedWindow_ = CLIENT_WINDOW_NONE;
  int16_t openWindow_ = CLIENT_WINDOW_NONE;
  uint32_t windowOpenTick_ = 0;
  CLIENT_WINDOW_DATA windowData_{};
  WINDOW_REQUESTER_BASE* window_ = nullptr;
  WM_WHOBBYSELECT* hobbyWindow_ = nullptr;
  bool hobbyWindowRequested_ = false;
  WM_WLOOKSELECT* lookWindow_ = nullptr;
  bool pageWindowChanged_ = false;      // the hobby or look window needs drawing
  int32_t offeredType_ = -1;
  int32_t offeredGiver_ = -1;
  bool leave_ = false;
  bool firstBroadcast_ = true;
  bool pendingTake_ = false;            // the own figure took an item and waits for the answer
  int32_t pendingItem_ = -1;

  bool registered_ = false;
  bool fullRedraw_ = true;
  bool sceneChanged_ = true;
  CLIENT_END end_ = CLIENT_END_RUNNING;
  std::vector<CLIENT_SENT> offlineSent_;  // what an offline client sent
};
