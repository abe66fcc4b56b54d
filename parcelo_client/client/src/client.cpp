// The update client's frame: start-up, the loop, the message box on the screen, connecting, and the
// network events that move the update run on.
#include "parcelo_client/client/src/client.h"

#include <cstdio>
#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/file/cfg.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/common/src/io/ioeve.h"
#include "engine/common/src/list/ptrary.h"
#include "engine/frame/src/framepass.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/mainframe.h"
#include "engine/frame/src/textbox.h"
#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/gfx/src/gfx/gfxmisc.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "engine/gfx/src/txt/korfont.h"
#include "engine/gfx/src/txt/strfmt.h"
#include "engine/net/src/krnl_client.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netflow.h"
#include "engine/platform/plat_messages.h"
#include "parcelo_client/client/src/client_netapi.h"
#include "parcelo_client/client/src/client_texts.h"
#include "parcelo_client/client/src/download_folder.h"
#include "engine/packets/install/install_journal.h"
#include "engine/packets/install/packet_install.h"
#include "engine/packets/install/packet_names.h"
#include "engine/packets/install/parcelo.h"

namespace {

// The same file is opened three times: by address_.InitFromConfigFile, by ReadTrustedKeys for
// security/public_key, and by Connect for connect_data/host.
constexpr const char* kConfigFile = "parcelo.ini";
// Loaded whole at Init; its first sizeof versionHeader_ bytes are kept only when VERSION_Parse
// accepts the file.
constexpr const char* kVersionFile = "version.hdr";
// RegisterFrame registers this client under this id, and OnClientInput casts the frame object to
// CLIENT only when the current frame carries it.
constexpr int16_t kFrameId = 1;
// The message box: a 600 x 300 surface, the box at 0, 0, 400 x 200 on it with a line limit of 30
// and 4 pixels between lines. The newest line sits below the box's bottom edge, so the rows shown
// reach one line further down.
constexpr int16_t kSurfaceWidth = 600, kSurfaceHeight = 300;
constexpr int16_t kBoxWidth = 400, kBoxHeight = 200, kLineLimit = 30, kLineSpacing = 4;
// The rows shown appear on a framed panel at the bottom of the 640 x 480 screen, below the start
// picture's title, in the picture's own colours.
constexpr int16_t kScreenHeight = 480, kPanelX = 16, kPanelWidth = 608, kPanelMargin = 4, kPadding = 4;
// Converted through Pixel at every draw, so the display's current pixel mode is used.
constexpr uint8_t kPanelRgb[3] = {16, 24, 49};
constexpr uint8_t kFrameRgb[3] = {247, 203, 82};

// Writes to the default log (nullptr) at info level.
void Info(const char* text) { LOG_Write(nullptr, LOG_INFO, text); }

// Logs `text` and records `cause` as the reason the start failed; -1.
int16_t StartFailed(const char* text, const char* cause) {
  Info(text);
  MAIN_StartFailed(cause);
  return -1;
}

// The display's pixel value of a colour.
uint16_t Pixel(const uint8_t rgb[3]) {
  // The colour is packed as 565 first and converted to 555 only when the display runs in that
  // mode.
  const uint16_t pixel = GFX_PaletteTo565(rgb[0], rgb[1], rgb[2]);
  return GFX_PixelMode == GFX_PIXELMODE_555 ? GFX_Pixel565To555(pixel) : pixel;
}

// Passes input to the client whose frame is current.
void OnClientInput(void* data) {
  // With no control or no current frame, the event is dropped.
  GLOBAL_CONTROL_BASE* control = MAIN_Control();
  CALLBACK_INFODATA* frame = control ? control->PRGFRAME_Current() : nullptr;
  if (frame && frame->frameId == kFrameId) {
    static_cast<CLIENT*>(frame->frameObject)->OnInput(static_cast<const IOEVE*>(data));
  }
}

// The update client's message loop: its defaults with the server's port from "parcelo.ini", so that
// the network log names the port the client connects to.
class CLIENT_FLOW : public NETFLOW {
 public:
  // The flow starts from the update defaults; only the port is replaced.
  CLIENT_FLOW(THREAD* mainThread, uint16_t port) : NETFLOW(mainThread, &NETFLOW_DEFAULTS_UPDATE), port_(port) {}
  void GetClientDefaults(NETFLOW_SETTINGS* settings) override {
    NETFLOW::GetClientDefaults(settings);
    settings->port = port_;
  }

 private:
  uint16_t port_;
};

}  // namespace

CLIENT::CLIENT(GLOBAL_CONTROL_BASE* control, const CLIENT_SERVICES* services)
    : control_(control), services_(*services) {
  // The drawing code later reads control_->display and services_.font without checks, so
  // construction counts as done only when all three are present.
  constructed = control_ && control_->display && services_.font ? 1 : 0;
}

// Shutdown nulls each pointer and checks registered_, so calling it a second time frees nothing
// twice.
CLIENT::~CLIENT() { Shutdown(); }

int16_t CLIENT::Init(THREAD* mainThread) {
  Info("Parcelo Client: Initializing...");
  // An installation a kill interrupted is put back before anything of the installation is read.
  stagingKept_ = RecoverInstallation() != 0;
  int32_t size = 0;
  // FILE_Load returns the file as a block, freed below with BL_DebugFreeMem, and its length in
  // size.
  auto* header = static_cast<uint8_t*>(FILE_Load(kVersionFile, nullptr, 0, &size));
  const bool versionRead = header && VERSION_Parse(&version_, header, static_cast<uint32_t>(size)) == 0;
  if (versionRead) std::memcpy(versionHeader_, header, sizeof versionHeader_);
  if (header) BL_DebugFreeMem(header);
  if (!versionRead) {
    return StartFailed("Parcelo Client: Cannot load version info.", "cannot load the version header version.hdr");
  }
  // The reason given by address_.Problem() goes into the start failure text.
  if (address_.InitFromConfigFile(kConfigFile) != 0) {
    char cause[128];
    std::snprintf(cause, sizeof cause, "cannot read the server address from parcelo.ini: %s", address_.Problem());
    return StartFailed("Parcelo Client: Cannot set default address.", cause);
  }
  // The configured address is the fallback; Connect replaces it when the host name resolves.
  connectTo_ = address_.GetAddress();
  // Both helpers have already logged and called MAIN_StartFailed, so only -1 is passed on.
  if (ReadTrustedKeys() != 0) return -1;
  if (InitMessageBox() != 0) return -1;
  // A list whose Size differs from the capacity asked for is treated as out of memory.
  received_ = BL_NEW PTRARY(CLIENT_MAX_PACKETS, PTRARY_OWNS_ITEMS);
  if (!received_ || received_->Size() != CLIENT_MAX_PACKETS) {
    return StartFailed("Parcelo Client: Alloc PACKETLIST failed.", "out of memory");
  }
  packets_ = BL_NEW PARCELO();
  if (!packets_) return StartFailed("Parcelo Client: Alloc PARCELO failed.", "out of memory");
  if (InitNetwork(mainThread) != 0) return -1;
  ShowLine("Parcelo Client");
  char text[160];
  VERSION_Text(&version_, text, sizeof text);
  // strtok cuts the local copy in place, and each line of the version text becomes its own box
  // line.
  for (char* line = std::strtok(text, "\n"); line; line = std::strtok(nullptr, "\n")) ShowLine(line);
  return 0;
}

int16_t CLIENT::ReadTrustedKeys() {
  CFG* config = CFG_Open(kConfigFile);
  // A missing file or key is not an error: problem stays null and the count check below decides.
  const char* value = config ? CFG_Get(config, "security", "public_key") : nullptr;
  const char* problem = value ? PKTKEY_ParseTrusted(value, &trusted_) : nullptr;
  CFG_Close(config);
  if (problem) {
    char cause[128];
    std::snprintf(cause, sizeof cause, "the public key in parcelo.ini cannot be read: %s", problem);
    return StartFailed("Parcelo Client: Cannot read the public key.", cause);
  }
  // With no trusted key, the start goes on with a warning.
  if (trusted_.count == 0) {
    LOG_Write(nullptr, LOG_WARNING, "Parcelo Client: No public key in parcelo.ini: packets are not verified.");
    return 0;
  }
  // Each key id is appended at the current end within the remaining space; two keys give "…the key
  // A or B."
  char line[128] = "Parcelo Client: Packets must be signed by the key";
  for (int32_t i = 0; i < trusted_.count; ++i) {
    uint8_t id[PKTKEY_ID_SIZE];
    char text[PKTKEY_ID_TEXT_SIZE];
    PKTKEY_Id(trusted_.keys[i], id);
    PKTKEY_IdText(id, text);
    std::snprintf(line + std::strlen(line), sizeof line - std::strlen(line), "%s %s", i == 0 ? "" : " or", text);
  }
  std::strcat(line, ".");
  Info(line);
  return 0;
}

int16_t CLIENT::InitMessageBox() {
  style_ = BL_NEW STRFMT();
  if (!style_) return StartFailed("Parcelo Client: Init STRFMT failed.", "out of memory");
  style_->SetFont(services_.font);
  // The surface is raw engine memory: it is initialised before Create, and Shutdown clears it
  // before freeing the block.
  surface_ = static_cast<GFXOBJ16*>(BL_GETMEM(sizeof(GFXOBJ16)));
  if (!surface_) return StartFailed("Parcelo Client: Init TEXTBOX GFX failed.", "out of memory");
  GFXOBJ16_Init(surface_);
  if (GFXOBJ16_Create(surface_, 0, 0, kSurfaceWidth, kSurfaceHeight, 0) != 0) {
    return StartFailed("Parcelo Client: Alloc TEXTBOX GFX failed.", "out of memory");
  }
  box_ = BL_NEW SIMPLE_TEXTBOX(surface_, 0, 0, kBoxWidth, kBoxHeight, style_, kLineLimit, kLineSpacing);
  // The box draws into surface_ with style_, so both must exist before it is made.
  if (!box_ || !box_->constructed) return StartFailed("Parcelo Client: Init TEXTBOX failed.", "cannot make the message box");
  Info("Parcelo Client: Textbox initialized.");
  return 0;
}

int16_t CLIENT::InitNetwork(THREAD* mainThread) {
  api_ = BL_NEW NETAPI(this);
  if (!api_) return StartFailed("Parcelo Client: Alloc NETAPI failed.", "out of memory");
  if (!api_->Valid()) return StartFailed("Parcelo Client: Init NETAPI failed.", "cannot create the network log");
  Info("Parcelo Client: Netapi initialized.");
  flow_ = BL_NEW CLIENT_FLOW(mainThread, address_.GetPort());
  if (!flow_) return StartFailed("Parcelo Client: Alloc FLOWNET failed.", "out of memory");
  // No info line is logged here; only the start failure is recorded.
  if (flow_->Start(api_, 2) != 0) {
    MAIN_StartFailed("cannot start the network");
    return -1;
  }
  // Downloads land in the folder that Run empties at the end unless an installation failed.
  NETDRV_SetDownloadFolder(flow_->driver, PACKETNAME_DOWNLOAD_FOLDER);
  Info("Parcelo Client: Netflow initialized.");
  return 0;
}

void CLIENT::Shutdown() {
  UnregisterFrame();
  delete flow_;  // the driver calls into the interface until it is gone
  flow_ = nullptr;
  // The user belongs to the kernel, so only the pointer is dropped.
  user_ = nullptr;
  delete api_;
  api_ = nullptr;
  delete packets_;
  packets_ = nullptr;
  // The list owns its items, so Destroy releases the received packets too.
  if (received_) received_->Destroy();
  received_ = nullptr;
  delete box_;
  box_ = nullptr;
  if (surface_) {
    GFXOBJ16_Clear(surface_);
    BL_DebugFreeMem(surface_);
  }
  surface_ = nullptr;
  delete style_;
  style_ = nullptr;
}

int16_t CLIENT::RegisterFrame() {
  // Registering twice is harmless; the flag keeps a second frame from being added.
  if (registered_) return 0;
  if (control_->PRGFRAME_AddNewFrame(this, kFrameId, OnClientInput, nullptr) != 0) return -1;
  registered_ = true;
  return 0;
}

void CLIENT::UnregisterFrame() {
  if (registered_) control_->PRGFRAME_Remove(kFrameId);
  registered_ = false;
}

// Only flags are set; Run's loop sees ended_ at its top or right after Update.
void CLIENT::EndProgram(int32_t result) {
  result_ = result;
  ended_ = true;
}

int16_t CLIENT::Run() {
  if (RegisterFrame() != 0) return -1;
  ResetTiming();
  // The first pass clears the screen and draws the start picture as well as the box.
  frameFlags.Add(CLIENT_REDRAW_SCREEN);
  ShowText(TEXT_PREPARING);
  if (stagingKept_) {
    // Nothing is fetched while an interrupted installation waits to be looked at.
    ReportInstallFault(PKTINST_STAGING_LEFT, "");
    // This state also keeps the download folder when the loop ends.
    state_ = CLIENT_INSTALL_FAILED;
  } else {
    Connect();
  }
  while (!ended_) {
    FrameStart();
    // The network is served before the screen's part of the pass, so it goes on while the window is
    // inactive.
    flow_->Tick();
    // A terminate request from the network frame ends the loop before any drawing.
    if (flow_->Frame()->terminate) break;
    const FRAMEPASS_RESULT pass = FRAMEPASS_Run(this, control_);
    if (pass == FRAMEPASS_EXIT) break;
    // An idle pass skips both drawing and the frame wait.
    if (pass == FRAMEPASS_IDLE) continue;
    Update();
    // Skips the frame wait once EndProgram was called during this pass.
    if (ended_) break;
    FrameWait(PRGFRAME_FPS);
  }
  // The packet files of a failed installation stay for a look; the next run empties the folder.
  if (state_ != CLIENT_INSTALL_FAILED) DOWNLOADS_Remove();
  UnregisterFrame();
  return 0;
}

int16_t CLIENT::RecoverInstallation() {
  // Only JOURNAL_KEPT, or a value not listed, leads to -1.
  switch (JOURNAL_Recover()) {
    case JOURNAL_NOTHING_LEFT:
      return 0;
    case JOURNAL_ROLLED_BACK:
      LOG_Write(nullptr, LOG_WARNING,
                "CLIENT: An interrupted installation was rolled back; the installation is as before that packet.");
      return 0;
    case JOURNAL_CLEARED:
      LOG_Write(nullptr, LOG_WARNING, "CLIENT: The staging folder of an interrupted installation held nothing to restore and was removed.");
      return 0;
    case JOURNAL_KEPT:
      break;
  }
  return -1;
}

void CLIENT::OnInput(const IOEVE* event) {
  // Only releasing Escape ends the run, with CLIENT_RESULT_CANCELLED.
  if (BITFLAGS_Test(&event->kind, IOEVE_KEY_UP) && event->key == VK_ESCAPE) EndProgram(CLIENT_RESULT_CANCELLED);
}

void CLIENT::DrawMessageBox() {
  // Line tops lie at the box's bottom edge and every line step above it, down to the box's top.
  const auto fontHeight = static_cast<int16_t>(services_.font->Height());
  // For a font 14 high, the step is 18, so firstRow is 200 % 18 = 2, rows is 200 + 14 - 2 = 212,
  // the panel is 220 high and its top is at 480 - 4 - 220 = 256.
  const auto firstRow = static_cast<int16_t>(kBoxHeight % (fontHeight + kLineSpacing));
  const auto rows = static_cast<int16_t>(kBoxHeight + fontHeight - firstRow);
  const auto panelHeight = static_cast<int16_t>(rows + 2 * kPadding);
  const GFXRECT panel = {kPanelX, static_cast<int16_t>(kScreenHeight - kPanelMargin - panelHeight), kPanelWidth,
                         panelHeight};
  // One-pixel edges in this order: top, bottom, left, right.
  const GFXRECT frame[4] = {{panel.x, panel.y, panel.width, 1},
                            {panel.x, static_cast<int16_t>(panel.y + panel.height - 1), panel.width, 1},
                            {panel.x, panel.y, 1, panel.height},
                            {static_cast<int16_t>(panel.x + panel.width - 1), panel.y, 1, panel.height}};
  GFXOBJ16* screen = control_->display->drawTarget;
  GFXOBJ16_Fill(screen, &panel, Pixel(kPanelRgb));
  for (const GFXRECT& edge : frame) GFXOBJ16_Fill(screen, &edge, Pixel(kFrameRgb));
  // Lines wider than the box are not cleared by it, so the whole surface starts empty.
  GFXOBJ16_FillAll(surface_, 0);
  box_->Draw();
  // Only the rows from firstRow down are copied, placed inside the panel's padding.
  GFXOBJ16_DrawPart(surface_, 0, firstRow, kSurfaceWidth, rows, static_cast<int16_t>(panel.x + kPadding),
                    static_cast<int16_t>(panel.y + kPadding), nullptr, screen, GFXOBJ16_TRANSPARENT);
}

// Forces the full redraw, so the start picture is drawn again under the box.
int16_t CLIENT::Redraw() {
  frameFlags.Add(CLIENT_REDRAW_SCREEN);
  return Update();
}

int16_t CLIENT::Update() {
  const uint32_t flags = frameFlags.Get();
  // With no flag set, nothing is drawn or flipped.
  if (!flags) return 0;
  GFXSYS* display = control_->display;
  if (flags & CLIENT_REDRAW_SCREEN) {
    // The screen is cleared only for a full redraw; the box is redrawn for any flag.
    GFXOBJ16_FillAll(display->drawTarget, 0);
    if (services_.startPicture) GFXMISC_Draw(services_.startPicture);
  }
  DrawMessageBox();
  GFXSYS_Flip(display, GFXSYS_FLIP_WAIT);
  // A pass with only CLIENT_REDRAW_BOX does not clear the screen, so the back buffer must hold
  // what was last shown.
  GFXSYS_CopyFrontToBack(display);
  // Flags are cleared only after the flip, so a line added while drawing waits for the next pass.
  frameFlags.Clear();
  return 0;
}

// Every line is logged at debug level, even before the box exists; the note is cut at 200 bytes.
void CLIENT::AppendLine(const char* text, int16_t copy) {
  char note[200];
  std::snprintf(note, sizeof note, "TEXTBOX: %s", text);
  LOG_Write(nullptr, LOG_DEBUG, note);
  if (!box_) return;
  // ShowLine passes 1 for the copy argument and ShowText passes 0; ShowLine's callers hand over
  // local buffers that end when they return.
  box_->AppendMessage(text, copy);
  frameFlags.Add(CLIENT_REDRAW_BOX);
  // Drawing at once shows lines during Init and Connect, before Run's loop takes over.
  Update();
}

void CLIENT::ShowText(int32_t number) { AppendLine(CLIENT_Text(services_.texts, number), 0); }

void CLIENT::ShowLine(const char* line) { AppendLine(line, 1); }

int16_t CLIENT::Connect() {
  // A second connect attempt only shows a message and counts as success.
  if (connection_ != CLIENT_CONN_NONE) {
    ShowText(TEXT_ALREADY_CONNECTED);
    return 0;
  }
  CFG* config = CFG_Open(kConfigFile);
  if (!config) {
    LOG_Write(nullptr, LOG_ERROR, "PARCELO: Cannot open config.");
    return -1;
  }
  const char* host = CFG_Get(config, "connect_data", "host");
  if (!host) {
    LOG_Write(nullptr, LOG_ERROR, "PARCELO: Cannot find HOST in config.");
    CFG_Close(config);
    return -1;
  }
  NET_IPADDRESS found{};
  // An unresolved host is not fatal; the address from the configuration is used instead.
  if (GetHostByName(host, &found) != 0) {
    ShowText(TEXT_HOST_UNKNOWN);
  } else {
    ShowText(TEXT_HOST_FOUND);
    connectTo_ = found;
  }
  char address[32];
  char line[160];
  // The line shows the server text, the address, the port and the key.
  std::snprintf(line, sizeof line, "%s %s %u %s", CLIENT_Text(services_.texts, TEXT_SERVER),
                NET_IPFormat(&connectTo_, address, sizeof address), static_cast<unsigned>(address_.GetPort()),
                address_.GetKey());
  ShowLine(line);
  ShowText(TEXT_CONNECTING);
  user_ = SendLogonRequest(flow_->driver, address_.GetKey(), "not-set", address_.GetPort(), connectTo_.a,
                           connectTo_.b, connectTo_.c, connectTo_.d);
  CFG_Close(config);
  if (!user_) {
    ShowText(TEXT_NO_CONNECTION);
    return -1;
  }
  // A new logon starts the packet counting afresh.
  connection_ = CLIENT_CONN_LOGON_SENT;
  neededCount_ = 0;
  next_ = 0;
  return 0;
}

void CLIENT::OnLogonAccepted(uint32_t id) {
  ShowText(TEXT_LOGON_ACCEPTED);
  connection_ = CLIENT_CONN_LOGGED_ON;
  // The id the server gave is kept in the address.
  address_.SetOwnId(id);
  state_ = CLIENT_LOGGED_ON;
}

void CLIENT::OnLogoffAccepted(uint32_t) {
  ShowText(TEXT_LOGOFF_ACCEPTED);
  connection_ = CLIENT_CONN_NONE;
  // A logoff moves the run on to installing only when the run was waiting for it.
  if (state_ == CLIENT_WAIT_LOGOFF) state_ = CLIENT_INSTALL;
}

// The state is left as it is; only a closed connection resets it.
void CLIENT::OnConnectionLost() { ShowText(TEXT_CONNECTION_LOST); }

void CLIENT::OnConnectionClosed() {
  ShowText(TEXT_CONNECTION_CLOSED);
  // The kernel frees the user with its connection.
  user_ = nullptr;
  // With no connection recorded, Connect may run again.
  connection_ = CLIENT_CONN_NONE;
}
