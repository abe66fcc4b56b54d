// The visit's start-up (Init, steps 1..15) and its tear-down in reverse order.
#include "zorbelix_client/client/src/client/client.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/textbox.h"
#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "engine/gfx/src/txt/korfont.h"
#include "engine/gfx/src/txt/korfontctrl.h"
#include "engine/gfx/src/txt/strfmt.h"
#include "engine/gfx/src/txt/txtlib.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netflow.h"
#include "zorbelix_client/client/sharedsource/zbx_chat.h"
#include "zorbelix_client/client/src/client/client_layout.h"
#include "zorbelix_client/client/src/client/client_netapi.h"
#include "zorbelix_client/client/src/figures/figurworld.h"
#include "zorbelix_client/client/src/figures/globloader.h"
#include "zorbelix_client/client/src/figures/zorbobjctrl.h"
#include "zorbelix_client/client/src/login/chat_stamp.h"
#include "zorbelix_client/client/src/login/cominput.h"
#include "zorbelix_client/client/src/map/mainmap.h"
#include "zorbelix_client/client/src/map/worldtimer.h"
#include "zorbelix_client/client/src/menus/scrmenu_chat.h"
#include "zorbelix_client/client/src/menus/scrmenu_ctrl.h"

namespace {

// Read twice: Init takes the server address from it, and InitDisplayParts asks CHATSTAMP_Enabled
// whether chat lines get time stamps.
constexpr const char* kConfigFile = "zorbel.ini";
constexpr int16_t kTextLibrary = 1;    // "zorbix.txt"
constexpr int16_t kLoadScreen = 23;    // "gfx\screen_lib.bcf"
constexpr int16_t kVersionFile = 27;   // "version.hdr"
constexpr int16_t kFontPairs[] = {3, 4};  // "font\font_12z.bcf", "font\font_12z.txt"
constexpr KORFONT_TABLE kFonts = {1, kFontPairs};

void Info(const char* text) { LOG_Write(nullptr, LOG_INFO, text); }

// Adapts GetFileName to the callback form LoadFonts takes; `control` is the GLOBAL_CONTROL_BASE
// that InitDisplayParts passes as the context.
const char* FileName(int16_t index, void* control) {
  return static_cast<GLOBAL_CONTROL_BASE*>(control)->GetFileName(index);
}

}  // namespace

// constructed is 1 only with a control that has a display. Init reads
// control_->display->drawTarget, and both Init paths call control_->GetFileName, so callers test
// constructed first.
CLIENT::CLIENT(GLOBAL_CONTROL_BASE* control) : control_(control) {
  constructed = control_ && control_->display ? 1 : 0;
}

// Destroy returns at once when fonts_, api_ and flow_ are all null, so tearing down after a
// Destroy already run by Fail does nothing more.
CLIENT::~CLIENT() { Destroy(); }

// Each init step that fails logs its text, tears down whatever was built so far, and returns
// CLIENT_INIT_FAILED; Init and InitOffline only pass that value on.
int16_t CLIENT::Fail(const char* text) {
  LOG_Write(nullptr, LOG_INFO, text);
  Destroy();
  return CLIENT_INIT_FAILED;
}

// The order matters: display parts, then the API, then the flow, then the world parts, which build
// CHAT on api_. The flow is started last, with api_, once everything it may call into exists.
int16_t CLIENT::Init(THREAD* mainThread, const REGISTRATION_DATA& registration, bool firstLogin) {
  Info("Zorbelix Client: Initializing...");
  firstLogin_ = firstLogin;
  registration_ = registration;
  // A failure here comes before any allocation, so the Destroy inside Fail finds nothing to
  // delete.
  if (address_.InitFromConfigFile(kConfigFile) != 0) return Fail("Zorbelix Client: Cannot set default address.");
  screen_ = control_->display->drawTarget;
  if (InitDisplayParts() != 0) return CLIENT_INIT_FAILED;
  if (InitApi() != 0 || InitFlow(mainThread) != 0) return CLIENT_INIT_FAILED;
  if (InitWorldParts() != 0) return CLIENT_INIT_FAILED;
  // Step 15: the net flow in client mode; its server thread is paced by the server pause alone.
  if (flow_->Start(api_, 2) != 0) return Fail("Zorbelix Client: Start FLOWNET failed.");
  NETDRV_SetServerLoopSleep(flow_->driver, 0);
  Info("Parcelo Client: Netflow initialized.");
  return 0;
}

// Runs without an address, flow or Start, on a screen the caller supplies. control_ must still be
// set, because InitDisplayParts and InitWorldParts take file names from it.
int16_t CLIENT::InitOffline(GFXOBJ16* screen) {
  Info("Zorbelix Client: Initializing...");
  screen_ = screen;
  if (InitDisplayParts() != 0 || InitApi() != 0 || InitWorldParts() != 0) return CLIENT_INIT_FAILED;
  return 0;
}

int16_t CLIENT::InitDisplayParts() {
  fonts_ = BL_NEW KORFONTCTRL_BASE(kFonts.count);
  // Each allocation is checked both for null and for its own constructed or load result before it
  // is used.
  if (!fonts_ || !fonts_->constructed || fonts_->LoadFonts(&kFonts, FileName, control_) != 0) {
    return Fail("Zorbelix Client: Cannot load font 0.");
  }
  texts_ = BL_NEW FCFLIB_TXT();
  const char* textFile = control_->GetFileName(kTextLibrary);
  // A file index that the control cannot name (null) fails the same way as a text file that does
  // not load.
  if (!texts_ || !textFile || texts_->LoadTexts(textFile) != 0) return Fail("Zorbelix Client: Cannot load zorbix.txt.");
  style_ = BL_NEW STRFMT();
  if (!style_) return Fail("Parcelo Client: Init STRFMT failed.");
  style_->SetFont(fonts_->GetFont(0));
  style_->SetColours(GFX_Colour(GFX_WHITE), 0);
  // The mention and marker styles share font 0 with style_ and differ only in colour.
  mentionStyle_ = BL_NEW STRFMT();
  markerStyle_ = BL_NEW STRFMT();
  if (!mentionStyle_ || !markerStyle_) return Fail("Zorbelix Client: Init STRFMT failed.");
  mentionStyle_->SetFont(fonts_->GetFont(0));
  mentionStyle_->SetColours(GFX_Colour(CLIENT_MENTION_COLOUR), 0);
  markerStyle_->SetFont(fonts_->GetFont(0));
  markerStyle_->SetColours(GFX_Colour(CLIENT_MARKER_COLOUR), 0);
  timeStamps_ = CHATSTAMP_Enabled(kConfigFile);
  return 0;
}

int16_t CLIENT::InitApi() {
  api_ = BL_NEW NETAPI(this);
  if (!api_) return Fail("Zorbelix Client: Alloc NETAPI failed.");
  if (!api_->Valid()) return Fail("Zorbelix Client: Init NETAPI failed.");
  Info("Zorbelix Client: Netapi initialized.");
  return 0;
}

int16_t CLIENT::InitFlow(THREAD* mainThread) {
  flow_ = BL_NEW NETFLOW(mainThread, &NETFLOW_DEFAULTS_WORLD);
  if (!flow_) return Fail("Zorbelix Client: Alloc FLOWNET failed.");
  return 0;
}

int16_t CLIENT::InitWorldParts() {
  // The timer is started before MAINMAP is given its address.
  WorldTimer.Start();
  map_ = BL_NEW MAINMAP(control_->GetFileName(kLoadScreen), &WorldTimer);
  if (!map_) return Fail("Zorbelix Client: Alloc MAINMAP failed.");
  if (!map_->constructed) return Fail("Zorbelix Client: Init MAINMAP failed.");
  world_ = BL_NEW MAINMAP_WORLD(map_);
  if (!world_) return Fail("Zorbelix Client: Alloc MAINMAP failed.");
  Info("Zorbelix Client: MAINMAP initialized.");
  loader_ = BL_NEW GLOB_LOADER();
  // A loader failure logs at LOG_ERROR and tears down by itself rather than through Fail, with the
  // same result.
  if (!loader_ || loader_->Init() != 0) {
    LOG_Write(nullptr, LOG_ERROR, "Zorbelix OBJCTRL: Alloc GLOB_LOADER failed.");
    Destroy();
    return CLIENT_INIT_FAILED;
  }
  Info("Zorbelix Client: GLOB_LOADER initialized.");
  menus_ = BL_NEW SCRMENU_CTRL(control_, screen_, loader_);
  if (!menus_) return Fail("Zorbelix Client: Alloc SCRMENU_CTRL failed.");
  if (menus_->Init() != 0) return Fail("Zorbelix Client: Init SCRMENU_CTRL failed.");
  menus_->SetFont(fonts_->GetFont(0));
  Info("Zorbelix Client: SCRMENU_CTRL initialized.");
  // The box ends one line above the text picture's bottom, so that its newest line is the last one shown.
  const auto lineHeight = static_cast<int16_t>(style_->GetFont()->Height());
  box_ = BL_NEW SIMPLE_TEXTBOX(menus_->TextPicture(), 0, 0, SCRMENU_TEXT_WIDTH,
                               static_cast<int16_t>(SCRMENU_TEXT_HEIGHT - lineHeight), style_, CLIENT_BOX_LINES,
                               CLIENT_BOX_SPACING);
  if (!box_ || !box_->constructed) return Fail("Zorbelix Client: Init TEXTBOX failed.");
  box_->SetMarkerStyle(markerStyle_);
  menus_->SetTextBox(box_);
  input_ = BL_NEW COMINPUT(COMINPUT_RECT{0, 0, SCRMENU_INPUT_WIDTH, SCRMENU_INPUT_HEIGHT}, CLIENT_INPUT_MAX,
                           static_cast<uint16_t>(COMINPUT_ALL));
  // A missing input field is logged but not fatal, so input_ may be null for the rest of the
  // visit.
  if (input_) {
    input_->ShowCursor();
  } else {
    Info("Zorbelix Client: Init INPUT failed.");
  }
  objects_ = BL_NEW ZORBOBJ_CTRL();
  if (!objects_) return Fail("Zorbelix Client: Alloc ZORBOBJ_CTRL failed.");
  Info("Zorbelix Client: ZORBOBJ_CTRL initialized.");
  player_ = BL_NEW PLAYER_DATA();
  if (!player_) return Fail("Zorbelix Client: Init PLAYER_DATA failed.");
  Info("Zorbelix Client: PLAYER_DATA initialized.");
  // CHAT is built on api_, which InitApi has made by now on both init paths.
  chat_ = BL_NEW CHAT(api_, 2, 0);
  if (!chat_) return Fail("Zorbelix Client: Alloc CHAT failed.");
  const char* versionFile = control_->GetFileName(kVersionFile);
  // versionLoaded_ becomes true only after VERSION_Load has succeeded.
  if (!versionFile || VERSION_Load(&version_, versionFile) != 0) return Fail("Zorbelix Client: Load VERSION failed.");
  versionLoaded_ = true;
  Info("Zorbelix Client: VERSION initialized.");
  // Step 14: the visit starts with no figure, no window and no offer.
  ownFigure_ = nullptr;
  requestedWindow_ = openWindow_ = CLIENT_WINDOW_NONE;
  windowData_ = CLIENT_WINDOW_DATA{};
  // -1 marks that no item is on offer and no giver is known.
  offeredType_ = offeredGiver_ = -1;
  firstBroadcast_ = true;
  return 0;
}

void CLIENT::Destroy() {
  if (!fonts_ && !api_ && !flow_) return;
  // Windows are closed first, while the parts they may use still exist.
  CloseWindow();
  CloseHobbyWindow();
  CloseLookWindow();
  // The driver calls into the interface until it is gone.
  delete flow_;
  flow_ = nullptr;
  // user_ and, further down, ownFigure_ are only cleared here, not deleted.
  user_ = nullptr;
  delete chat_;
  chat_ = nullptr;
  delete player_;
  player_ = nullptr;
  delete objects_;
  objects_ = nullptr;
  ownFigure_ = nullptr;
  delete input_;
  input_ = nullptr;
  delete box_;
  box_ = nullptr;
  delete menus_;
  menus_ = nullptr;
  delete loader_;
  loader_ = nullptr;
  // world_ is built on map_, so it goes first.
  delete world_;
  world_ = nullptr;
  delete map_;
  map_ = nullptr;
  // The API outlives the flow and CHAT, both of which were given it.
  delete api_;
  api_ = nullptr;
  delete mentionStyle_;
  mentionStyle_ = nullptr;
  delete markerStyle_;
  markerStyle_ = nullptr;
  delete style_;
  style_ = nullptr;
  delete texts_;
  texts_ = nullptr;
  // Fonts go last, after the styles, menus and box that were given font 0.
  delete fonts_;
  fonts_ = nullptr;
  Info("Zorbelix Client: Client removed!");
}

void CLIENT::SetLogin(const char* name, const char* password) {
  // Ignored before InitWorldParts has made player_, and after Destroy.
  if (player_) player_->SetLogin(name, password);
}
