// The on-air loop of a visit (network, input, objects, the own figure's items and exits, windows,
// drawing, 40 frames a second) and the drawing of the screen.
#include "engine/common/src/base/log.h"
#include "engine/common/src/io/ioeve.h"
#include "engine/frame/src/framepass.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/mainframe.h"
#include "engine/frame/src/textbox.h"
#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "engine/gfx/src/txt/korfont.h"
#include "engine/gfx/src/txt/strfmt.h"
#include "engine/net/src/netflow.h"
#include "zorbelix_client/client/src/client/client.h"
#include "zorbelix_client/client/src/client/client_layout.h"
#include "zorbelix_client/client/src/client/client_window_seam.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"
#include "zorbelix_client/client/src/figures/zorbitems.h"
#include "zorbelix_client/client/src/figures/zorbobjctrl.h"
#include "zorbelix_client/client/src/login/cominput.h"
#include "zorbelix_client/client/src/map/mainmap.h"
#include "zorbelix_client/client/src/map/worldtimer.h"

namespace {

constexpr int32_t kNetworkEventsPerFrame = 4;
// The chat panel on the screen: a framed strip at the bottom with the newest rows of the text box.
constexpr int16_t kPanelX = 100, kPanelMargin = 6, kPadding = 4;
constexpr uint8_t kPanelRgb[3] = {16, 24, 49};
constexpr uint8_t kFrameRgb[3] = {247, 203, 82};

// Passes input to the client whose frame is current.
void OnClientInput(void* data) {
  GLOBAL_CONTROL_BASE* control = MAIN_Control();
  CALLBACK_INFODATA* frame = control ? control->PRGFRAME_Current() : nullptr;
  if (frame && frame->frameId == CLIENT_FRAME_ID) {
    static_cast<CLIENT*>(frame->frameObject)->OnInput(static_cast<const IOEVE*>(data));
  }
}

uint16_t Pixel(const uint8_t rgb[3]) {
  const uint16_t pixel = GFX_PaletteTo565(rgb[0], rgb[1], rgb[2]);
  return GFX_PixelMode == GFX_PIXELMODE_555 ? GFX_Pixel565To555(pixel) : pixel;
}

}  // namespace

void CLIENT::EndVisit(CLIENT_END how) {
  if (end_ == CLIENT_END_RUNNING) end_ = how;
}

int16_t CLIENT::Run() {
  if (control_->PRGFRAME_AddNewFrame(this, CLIENT_FRAME_ID, OnClientInput, nullptr) != 0) return -1;
  registered_ = true;
  ResetTiming();
  fullRedraw_ = true;
  Connect();
  while (RunFrame()) FrameWait(PRGFRAME_FPS);
  control_->PRGFRAME_Remove(CLIENT_FRAME_ID);
  registered_ = false;
  return 0;
}

bool CLIENT::RunFrame() {
  FrameStart();
  WorldTimer.Update();
  // The network first, so that it goes on while the window is inactive.
  flow_->Tick();
  for (int32_t i = 1; i < kNetworkEventsPerFrame && end_ == CLIENT_END_RUNNING && flow_->MessageLoop(); ++i) {
  }
  if (end_ != CLIENT_END_RUNNING) return false;
  const FRAMEPASS_RESULT pass = FRAMEPASS_Run(this, control_);
  if (pass == FRAMEPASS_EXIT) {
    EndVisit(CLIENT_END_EXIT);
    return false;
  }
  if (pass == FRAMEPASS_IDLE) return true;
  StepObjects();
  CheckWindowTimeouts();
  Update();
  const int16_t state = control_->PRGFRAME_GetCurrentState();
  if (state == 1 || state == 2) {
    LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Exit");
    EndVisit(CLIENT_END_LEAVE);
    return false;
  }
  if (leave_) {
    LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Exit with reconnect");
    EndVisit(CLIENT_END_LEAVE);
    return false;
  }
  OpenWindowWhenFree();
  return true;
}

void CLIENT::StepOffline() {
  StepObjects();
  CheckWindowTimeouts();
  OpenWindowWhenFree();
  DrawScene();
}

void CLIENT::StepObjects() {
  if (map_->Scrolling()) map_->StepScroll();
  const uint32_t now = WorldTimer.Now();
  objects_->StepMovements(now);
  if (objects_->StepAll(now) != 0) sceneChanged_ = true;
  for (const ZORBOBJ* object : objects_->Objects()) {
    if (object->RedrawRequested() || object->Ended()) sceneChanged_ = true;
  }
  if (!ownFigure_) return;
  if (ownFigure_->Moving() || ownFigure_->Jumping() || ownFigure_->Dipping()) sceneChanged_ = true;
  if (pendingItem_ < 0) {
    ZORBITEM* item = objects_->TakenItem();
    if (item) {
      item->SetTaken();
      pendingItem_ = item->GetID();
      Send(ZBXMSG_ITEMTAKEN, ZBXM_ITEMTAKEN{pendingItem_});
      LOG_Write(nullptr, LOG_INFO, "Zorbelix ZORBOBJCTRL: Item Taken");
    }
  }
  if (objects_->LeftLayer()) {
    const int16_t layer = OwnTargetLayer();
    LOG_Printf(nullptr, LOG_INFO, "Zorbelix Client: Change to layer %d", layer);
    Send(ZBXMSG_CHANGELAYER, ZBXM_CHANGELAYER{OwnId(), layer});
    map_->ShowLoadingScreen();
  }
}

int16_t CLIENT::Redraw() {
  fullRedraw_ = true;
  return Update();
}

int16_t CLIENT::Update() {
  const bool inputChanged = input_ && input_->Changed();
  const bool changed = fullRedraw_ || sceneChanged_ || map_->RedrawNeeded() || map_->Scrolling() || box_->Changed() ||
                       inputChanged || CLIENT_WindowNeedsRedraw(window_);
  if (!changed) return 0;
  DrawScene();
  GFXSYS* display = control_->display;
  GFXSYS_Flip(display, GFXSYS_FLIP_WAIT);
  GFXSYS_CopyFrontToBack(display);
  fullRedraw_ = sceneChanged_ = false;
  return 0;
}

void CLIENT::DrawScene() {
  map_->Draw(screen_);
  if (!map_->Loading()) objects_->Draw(screen_, map_->ScrollX(), map_->ScrollY(), true);
  for (const ZORBOBJ* object : objects_->Objects()) const_cast<ZORBOBJ*>(object)->ClearRedraw();
  DrawChatPanel(screen_);
  CLIENT_DrawWindow(window_);
}

void CLIENT::DrawChatPanel(GFXOBJ16* screen) {
  // The newest rows of the text box, on a framed strip at the bottom of the screen.
  const auto fontHeight = static_cast<int16_t>(style_->GetFont()->Height());
  const auto rowHeight = static_cast<int16_t>(fontHeight + CLIENT_BOX_SPACING);
  const auto rows = static_cast<int16_t>(CLIENT_PANEL_ROWS * rowHeight);
  const auto panelHeight = static_cast<int16_t>(rows + 2 * kPadding);
  const GFXRECT panel = {kPanelX, static_cast<int16_t>(MAINMAP::kScreenHeight - kPanelMargin - panelHeight),
                         CLIENT_PANEL_WIDTH, panelHeight};
  const GFXRECT frame[4] = {{panel.x, panel.y, panel.width, 1},
                            {panel.x, static_cast<int16_t>(panel.y + panel.height - 1), panel.width, 1},
                            {panel.x, panel.y, 1, panel.height},
                            {static_cast<int16_t>(panel.x + panel.width - 1), panel.y, 1, panel.height}};
  GFXOBJ16_Fill(screen, &panel, Pixel(kPanelRgb));
  for (const GFXRECT& edge : frame) GFXOBJ16_Fill(screen, &edge, Pixel(kFrameRgb));
  GFXOBJ16_FillAll(&chatSurface_, 0);
  box_->Draw();
  // The newest line's top lies on the box's bottom edge.
  const auto firstRow = static_cast<int16_t>(CLIENT_BOX_Y + CLIENT_BOX_HEIGHT + fontHeight - rows);
  GFXOBJ16_DrawPart(&chatSurface_, 0, firstRow, CLIENT_PANEL_WIDTH - 2 * kPadding, rows,
                    static_cast<int16_t>(panel.x + kPadding), static_cast<int16_t>(panel.y + kPadding), nullptr,
                    screen, GFXOBJ16_TRANSPARENT);
}
