// The on-air loop of a visit (network, input, screen menus, objects, the own figure's items and exits,
// windows, drawing, 40 frames a second) and the drawing of the screen.
#include "engine/common/src/base/log.h"
#include "engine/common/src/io/ioeve.h"
#include "engine/frame/src/framepass.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/mainframe.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "engine/gfx/src/txt/korfontctrl.h"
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
#include "zorbelix_client/client/src/menus/scrmenu_chat.h"
#include "zorbelix_client/client/src/menus/scrmenu_ctrl.h"
#include "zorbelix_client/client/src/pages/cominput_view.h"
#include "zorbelix_client/client/src/pages/page_window.h"

namespace {

// RunFrame starts counting at 1, so a value of 4 allows at most three MessageLoop calls per frame
// after the Tick. The frame gets fewer calls when one returns false or when the visit has ended.
constexpr int32_t kNetworkEventsPerFrame = 4;

// Passes input to the client whose frame is current.
void OnClientInput(void* data) {
  GLOBAL_CONTROL_BASE* control = MAIN_Control();
  CALLBACK_INFODATA* frame = control ? control->PRGFRAME_Current() : nullptr;
  // Input is forwarded only while the frame that Run registered under CLIENT_FRAME_ID is the
  // current one. Its frameObject is the CLIENT that registered it, which is why the cast back is
  // valid.
  if (frame && frame->frameId == CLIENT_FRAME_ID) {
    static_cast<CLIENT*>(frame->frameObject)->OnInput(static_cast<const IOEVE*>(data));
  }
}

}  // namespace

// Only the first end reason sticks. For example, a lost connection stays the reason even when a
// later exit calls EndVisit again.
void CLIENT::EndVisit(CLIENT_END how) {
  if (end_ == CLIENT_END_RUNNING) end_ = how;
}

// Returns -1 without connecting when the frame cannot be registered. Otherwise it loops RunFrame
// at PRGFRAME_FPS until that returns false, removes the frame and returns 0. How the visit ended
// is left in end_.
int16_t CLIENT::Run() {
  if (control_->PRGFRAME_AddNewFrame(this, CLIENT_FRAME_ID, OnClientInput, nullptr) != 0) return -1;
  registered_ = true;
  ResetTiming();
  // Forces the first Update after connecting to draw the whole screen.
  fullRedraw_ = true;
  Connect();
  while (RunFrame()) FrameWait(PRGFRAME_FPS);
  control_->PRGFRAME_Remove(CLIENT_FRAME_ID);
  registered_ = false;
  return 0;
}

// Returns false to end Run's loop. The network runs before the frame pass, so an end set by a
// message stops the frame before any input or drawing.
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
  // An idle pass skips the menus, objects, window time-outs and drawing for this frame, but the
  // network above has still run.
  if (pass == FRAMEPASS_IDLE) return true;
  menus_->Step();
  StepObjects();
  CheckWindowTimeouts();
  Update();
  const int16_t state = control_->PRGFRAME_GetCurrentState();
  // Either of these frame states ends the visit as a leave, just as the quit window's leave_ does
  // below.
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
  if (hobbyWindowRequested_) OpenHobbyWindow();
  // A window opened here sets fullRedraw_, so it appears at the next frame's Update.
  OpenWindowWhenFree();
  return true;
}

// The same steps as a frame, but without the network, the frame pass and the exit checks. It draws
// the scene without Update's change test and without a flip.
void CLIENT::StepOffline() {
  menus_->Step();
  StepObjects();
  CheckWindowTimeouts();
  OpenWindowWhenFree();
  DrawScene();
}

void CLIENT::StepObjects() {
  // The scroll steps before the movements. KeepOwnFigureInView then runs after them, so the view
  // follows the figure's new position.
  if (map_->Scrolling()) map_->StepScroll();
  const uint32_t now = WorldTimer.Now();
  objects_->StepMovements(now);
  KeepOwnFigureInView();
  if (objects_->StepAll(now) != 0) sceneChanged_ = true;
  for (const ZORBOBJ* object : objects_->Objects()) {
    // A redraw request or an ended object marks the scene. DrawScene clears the requests, so the
    // next frame only sees new ones.
    if (object->RedrawRequested() || object->Ended()) sceneChanged_ = true;
  }
  if (!ownFigure_) return;
  if (ownFigure_->Moving() || ownFigure_->Jumping() || ownFigure_->Dipping()) sceneChanged_ = true;
  // While pendingItem_ holds an item number, no further taken item is reported, so only one take
  // goes to the server at a time.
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
    // While the map loads, objects are not drawn and no window opens.
    map_->ShowLoadingScreen();
  }
}

int16_t CLIENT::Redraw() {
  fullRedraw_ = true;
  return Update();
}

// Always returns 0. Nothing is drawn or flipped unless something changed.
int16_t CLIENT::Update() {
  DrawInputLine();
  // While a page window is open, only its own change or a full redraw counts. Changes to the scene
  // underneath are ignored.
  const bool changed = PageWindow() ? fullRedraw_ || pageWindowChanged_
                                   : fullRedraw_ || sceneChanged_ || map_->RedrawNeeded() || map_->Scrolling() ||
                                         menus_->NeedsRedraw() || CLIENT_WindowNeedsRedraw(window_);
  if (!changed) return 0;
  DrawScene();
  GFXSYS* display = control_->display;
  GFXSYS_Flip(display, GFXSYS_FLIP_WAIT);
  // The back buffer starts the next frame holding the picture just shown.
  GFXSYS_CopyFrontToBack(display);
  // The flags are cleared only after a draw, so a change found on an unchanged frame cannot be
  // lost.
  fullRedraw_ = sceneChanged_ = pageWindowChanged_ = false;
  return 0;
}

void CLIENT::DrawInputLine() {
  if (!input_ || !input_->Changed()) return;
  COMINPUT_Draw(*input_, menus_->InputPicture(), fonts_->GetFont(0), CLIENT_INPUT_TEXT, SCRMENU_INPUT_COLOUR);
  menus_->Chat()->RequestRedraw();
}

void CLIENT::DrawScene() {
  // The hobby and the look window cover the whole screen while they are open.
  if (PAGE_WINDOW* pageWindow = PageWindow()) {
    pageWindow->Draw();
    return;
  }
  map_->Draw(screen_);
  if (!map_->Loading()) objects_->Draw(screen_, map_->ScrollX(), map_->ScrollY(), true);
  // Objects() yields const pointers, hence the cast. The flags are cleared after drawing so they
  // mark only later requests.
  for (const ZORBOBJ* object : objects_->Objects()) const_cast<ZORBOBJ*>(object)->ClearRedraw();
  menus_->Draw();
  // The requester window is drawn last, on top of the menus.
  CLIENT_DrawWindow(window_);
}
