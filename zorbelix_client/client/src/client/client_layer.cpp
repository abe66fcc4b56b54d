// Figures on the layer: the own figure entering (the layer is loaded, the view scrolls to it) and
// being dropped, other figures made from their enter message, effects, sounds and the view.
#include <algorithm>
#include <cstdlib>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/korsnd.h"
#include "engine/gfx/src/txt/korfontctrl.h"
#include "zorbelix_client/client/sharedsource/zbx_chat.h"
#include "zorbelix_client/client/src/client/client.h"
#include "zorbelix_client/client/src/client/client_netapi.h"
#include "zorbelix_client/client/src/figures/figurworld.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"
#include "zorbelix_client/client/src/figures/zorbitems.h"
#include "zorbelix_client/client/src/figures/zorbobjctrl.h"
#include "zorbelix_client/client/src/map/mainmap.h"
#include "zorbelix_client/client/src/map/worldtimer.h"
#include "zorbelix_client/client/src/menus/scrmenu_ctrl.h"
#include "zorbelix_client/client/src/zorbelix_effects.h"

namespace {

// Effects are drawn in front of the figures around them.
constexpr int32_t kEffectDepth = 200;
constexpr int32_t kSquare = 64;
// What of a standing figure must stay in view, around the point it stands on: its body 48 pixels
// to either side, from its name label 152 pixels above to its shade 34 below; the view follows when
// that comes closer than 24 pixels to an edge of the free map area.
constexpr int32_t kFigureHalfWidth = 48, kFigureAbove = 152, kFigureBelow = 34, kViewMargin = 24;
constexpr int32_t kFigureMiddleY = (kFigureBelow - kFigureAbove) / 2;

}  // namespace

ZORBFIGUR* CLIENT::MakeFigure(const ZBXM_ENTERLAYER& message) {
  const FIGUR_LOOK look = {message.hair, message.armLeft, message.armRight, message.body, message.expression,
                           message.attributeB, message.sex, message.item};
  auto* figure = BL_NEW ZORBFIGUR(static_cast<int16_t>(message.x / kSquare), static_cast<int16_t>(message.y / kSquare),
                                  message.id, loader_, look, message.name, fonts_->GetFont(0), &WorldTimer);
  if (!figure) {
    LOG_Write(nullptr, LOG_ERROR, "Zorbelix Client: Alloc FIGUR failed.");
    return nullptr;
  }
  if (figure->InitResult() != 0) {
    LOG_Write(nullptr, LOG_ERROR, "Zorbelix Client: Init FIGUR failed.");
    delete figure;
    return nullptr;
  }
  figure->SetWorld(world_);
  return figure;
}

void CLIENT::EnterLayer(const ZBXM_ENTERLAYER& message) {
  LOG_Write(nullptr, LOG_INFO, "Zorbelix Client: Init Player.");
  if (ownFigure_) DropOwnFigure();
  map_->LoadLayer(message.layer, screen_);
  LOG_Printf(nullptr, LOG_INFO, "Anim Xpos: %d Ypos: %d", message.x, message.y);
  ZORBFIGUR* figure = MakeFigure(message);
  if (!figure) return;
  ownFigure_ = figure;
  menus_->SetOwnFigure(figure);
  objects_->SetOwnFigure(figure);
  LOG_Write(nullptr, LOG_INFO, "Zorbelix Client: Player created: do scroll init.");
  ScrollToWorld(figure->X(), figure->Y());
  delete chat_;
  chat_ = BL_NEW CHAT(api_, 2, player_->NetId());
  PlayEffect(0, message.x, message.y - 80);
  PlaySound(ZORBELIX_FX_ENTER);
  objects_->Add(figure);
  ApplyPlayerStats();
  fullRedraw_ = true;
}

void CLIENT::ApplyPlayerStats() {
  if (!ownFigure_) return;
  int16_t hobbies[kPlayerHobbies], stats[kPlayerStats];
  for (int i = 0; i < kPlayerHobbies; ++i) hobbies[i] = static_cast<int16_t>(player_->Hobby(i));
  for (int i = 0; i < kPlayerStats; ++i) stats[i] = static_cast<int16_t>(player_->Stat(i));
  ownFigure_->SetInfo(hobbies, stats, player_->HomeTown());
  ownFigure_->HoldItem(player_->HeldItem(), player_->HeldItemType());
  ownFigure_->RequestRedraw();
  LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Player Stats changed.");
}

void CLIENT::DropOwnFigure() {
  LOG_Write(nullptr, LOG_INFO, "Zorbelix CLIENT: DeletePlayer.");
  ownFigure_ = nullptr;
  menus_->ClearFigure();
  menus_->SetOwnFigure(nullptr);
  menus_->CloseFigureMenu();
  menus_->CloseOnAir();
  figureInfoReceived_ = false;
  selectedFigure_ = 0;
  SetPrivate(false);
  pendingItem_ = -1;
  // Every object of the old layer goes with it; the next layer brings its own.
  delete objects_;
  objects_ = BL_NEW ZORBOBJ_CTRL();
  fullRedraw_ = true;
}

void CLIENT::PlayEffect(int16_t kind, int32_t x, int32_t y) {
  objects_->Add(BL_NEW ZORBANIM(x, y, y + kEffectDepth, kind, WorldTimer.Now(), false, loader_));
  sceneChanged_ = true;
}

void CLIENT::PlaySound(int16_t number) {
  if (control_->soundCtrl) control_->soundCtrl->PlayEffect(number);
}

void CLIENT::ScrollToWorld(int32_t x, int32_t y) {
  // The figure standing at (x, y) goes to the middle of the map area that the menus leave free.
  const GFXRECT area = menus_ ? menus_->MapArea() : GFXRECT{0, 0, MAINMAP::kScreenWidth, MAINMAP::kScreenHeight};
  map_->SetViewOffset(static_cast<int16_t>(area.x + area.width / 2 - MAINMAP::kScreenWidth / 2),
                      static_cast<int16_t>(area.y + area.height / 2 - MAINMAP::kScreenHeight / 2));
  map_->ScrollTo(x - map_->ScrollX(), y + kFigureMiddleY - map_->ScrollY());
}

void CLIENT::ScrollToOwnFigure() {
  if (ownFigure_) ScrollToWorld(ownFigure_->X(), ownFigure_->Y());
}

void CLIENT::KeepOwnFigureInView() {
  if (!ownFigure_ || !menus_ || map_->Loading() || map_->Scrolling() || ownFigure_->Jumping()) return;
  const GFXRECT area = menus_->MapArea();
  const int32_t x = ownFigure_->X() - map_->ScrollX(), y = ownFigure_->Y() - map_->ScrollY();
  const bool inside = x - kFigureHalfWidth >= area.x + kViewMargin &&
                      x + kFigureHalfWidth <= area.x + area.width - kViewMargin &&
                      y - kFigureAbove >= area.y + kViewMargin && y + kFigureBelow <= area.y + area.height - kViewMargin;
  if (inside) return;
  // Where the view would go, held at the map's edges; near there already, a scroll gains nothing.
  const int32_t wantX = std::clamp<int32_t>(ownFigure_->X() - (area.x + area.width / 2), 0, map_->MaxScrollX());
  const int32_t wantY =
      std::clamp<int32_t>(ownFigure_->Y() + kFigureMiddleY - (area.y + area.height / 2), 0, map_->MaxScrollY());
  if (std::abs(wantX - map_->ScrollX()) < kViewMargin && std::abs(wantY - map_->ScrollY()) < kViewMargin) return;
  ScrollToOwnFigure();
}

int16_t CLIENT::OwnTargetLayer() const {
  // The ground cell of the exit square the figure jumped onto names the target layer.
  if (!ownFigure_) return 0;
  return static_cast<int16_t>(world_->ExitValue(ownFigure_->JumpTargetX(), ownFigure_->JumpTargetY()));
}
