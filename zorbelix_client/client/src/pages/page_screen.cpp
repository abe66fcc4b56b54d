// The page frame: input callback, loop and drawing.
#include "zorbelix_client/client/src/pages/page_screen.h"

#include <cstring>

#include "engine/common/src/base/log.h"
#include "engine/common/src/io/ioeve.h"
#include "engine/frame/src/framepass.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/mainframe.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/platform/plat_messages.h"
#include "zorbelix_client/client/src/windows/zwindows.h"

namespace {

// The bit Redraw sets in frameFlags and Update looks for.
constexpr uint32_t kRedrawAll = 1;
// The frame state EndWith sets; Run ends when the current frame's state is non-zero.
constexpr int16_t kEndState = 1;

// The input callback of every page: hands the event to the page whose frame is current.
void OnPageInput(void* data) {
  GLOBAL_CONTROL_BASE* control = MAIN_Control();
  CALLBACK_INFODATA* frame = control ? control->PRGFRAME_Current() : nullptr;
  // Only frames registered with this callback hold a PAGE_SCREEN in frameObject (Run registers
  // this), so the check guards the cast.
  if (!frame || frame->handler != OnPageInput || !frame->frameObject) return;
  static_cast<PAGE_SCREEN*>(frame->frameObject)->Input(*static_cast<IOEVE*>(data));
}

}  // namespace

PAGE_SCREEN::PAGE_SCREEN(PAGE_KIT* pageKit, int16_t id, const char* backgroundFile, int16_t back)
    : kit(pageKit), frameId(id), backResult(back) {
  // The background is initialised before the early return, so the destructor can free it in every
  // case.
  GFXMISC_Init(&background, nullptr);
  // With an incomplete kit or no display, constructed stays unset and nothing is loaded.
  if (!kit || !kit->control || !kit->control->display || !kit->menu || !kit->font) return;
  GFXMISC_SetTarget(&background, kit->control->display->drawTarget);
  if (backgroundFile) GFXMISC_Load(&background, backgroundFile);
  constructed = 1;
}

PAGE_SCREEN::~PAGE_SCREEN() {
  CloseNotice();
  GFXMISC_Free(&background);
}

int16_t PAGE_SCREEN::ShowNotice(const VISIT_NOTICE& text) {
  // Closing first keeps at most one window owned.
  CloseNotice();
  LOG_Printf(nullptr, LOG_INFO, "PAGE: Message: %s", text.title);
  ZWIN_MESSAGE message{};
  // Equal sizes let title and lines be copied whole, terminators or not.
  static_assert(sizeof message.title == sizeof text.title && sizeof message.lines == sizeof text.lines);
  std::memcpy(message.title, text.title, sizeof message.title);
  std::memcpy(message.lines, text.lines, sizeof message.lines);
  for (const auto& line : text.lines) {
    // A line may fill its buffer with no terminator, so the logged width is bounded by its size;
    // empty lines are not logged.
    if (line[0] != '\0') LOG_Printf(nullptr, LOG_INFO, "PAGE: Message: %.*s", static_cast<int>(sizeof line), line);
  }
  // The requester font must be set before the window is made.
  WINDOW_REQUESTER_SetFont(kit->font);
  notice = ZWIN_Message(kit->control->display->drawTarget, kZwinMessageConfig, message);
  Redraw();
  // On failure notice stays null, so Input goes on to the page itself.
  return notice ? 0 : -1;
}

void PAGE_SCREEN::CloseNotice() {
  // Works with no window open, since deleting null does nothing.
  delete notice;
  notice = nullptr;
  Redraw();
}

void PAGE_SCREEN::NoticeInput(const IOEVE& event) {
  // Enter and Escape act on key up, as the page's own Escape does.
  if (BITFLAGS_Test(&event.kind, IOEVE_KEY_UP)) {
    if (event.key == VK_ESCAPE || event.key == VK_RETURN) CloseNotice();
  } else if (BITFLAGS_Test(&event.kind, IOEVE_MOUSE)) {
    const auto x = static_cast<int16_t>(event.x), y = static_cast<int16_t>(event.y);
    if (BITFLAGS_Test(&event.kind, IOEVE_MOVE)) {
      // Moving only updates the window's hover; it never closes it.
      notice->Hover(x, y);
    } else if (BITFLAGS_Test(&event.detail, IOEVE_BUTTON_DOWN) && BITFLAGS_Test(&event.detail, IOEVE_LEFT) &&
               notice->Click(x, y) == ZWIN_CLOSE) {
      CloseNotice();
    }
  }
  // Every notice event asks for the whole page again, so a closed window disappears in the next
  // Update.
  Redraw();
}

int16_t PAGE_AddButton(CLICKITEM_CTRL* group, FCFLIB_OSGFXOBJ* menu, const PAGE_BUTTON& button) {
  CLICKITEM_REC record{};
  record.x = button.x;
  record.y = button.y;
  record.width = button.width;
  record.height = button.height;
  // The picture is drawn at the same place as the hit rectangle.
  record.gfxX = button.x;
  record.gfxY = button.y;
  // The item's id is the page result that Input hands to EndWith.
  record.id = button.result;
  record.gfx[CLICKITEM_NORMAL] = button.normal;
  // Page buttons have no STATE1 picture, so that slot gets -1.
  record.gfx[CLICKITEM_STATE1] = -1;
  record.gfx[CLICKITEM_HIGHLIGHTED] = button.highlighted;
  record.gfx[CLICKITEM_PRESSED] = button.pressed;
  record.flags = CLICKITEM_HITRECT | CLICKITEM_TRANSPARENT;
  // CreateItem giving no item is reported as -1.
  return group->CreateItem(menu, &record) ? 0 : -1;
}

int16_t PAGE_SCREEN::AddButton(const PAGE_BUTTON& button) { return PAGE_AddButton(&buttons, kit->menu, button); }

void PAGE_SCREEN::EndWith(int16_t value) {
  // The result is stored before the state changes, so Run reads it when it sees the non-zero
  // state.
  result = value;
  kit->control->PRGFRAME_SetState(frameId, kEndState);
}

void PAGE_SCREEN::Input(const IOEVE& event) {
  // While the window is open it takes all input; the page and its buttons get none.
  if (notice) return NoticeInput(event);
  if (BITFLAGS_Test(&event.kind, IOEVE_KEY_UP)) {
    // Escape ends the page on key up, while other keys reach OnKeyDown on key down.
    if (event.key == VK_ESCAPE) EndWith(backResult);
  } else if (BITFLAGS_Test(&event.kind, IOEVE_KEY_DOWN)) {
    OnKeyDown(event.key);
  } else if (BITFLAGS_Test(&event.kind, IOEVE_CHARACTER)) {
    OnChar(static_cast<char>(event.character));
  } else if (BITFLAGS_Test(&event.kind, IOEVE_MOUSE)) {
    const auto x = static_cast<int16_t>(event.x), y = static_cast<int16_t>(event.y);
    if (BITFLAGS_Test(&event.kind, IOEVE_MOVE)) {
      buttons.Hover(x, y);
      OnMove(x, y);
    } else if (BITFLAGS_Test(&event.detail, IOEVE_BUTTON_DOWN) && BITFLAGS_Test(&event.detail, IOEVE_LEFT)) {
      if (CLICKITEM* item = buttons.FindAt(x, y)) {
        // The pressed picture shows in the last frame, because Run draws once more before it
        // checks the state.
        item->SetState(CLICKITEM_PRESSED);
        EndWith(item->Id());
      } else {
        OnPress(x, y);
      }
    }
  }
  // Every event marks the page for redrawing, whether it changed anything or not.
  Redraw();
}

int16_t PAGE_SCREEN::Redraw() {
  // Only marks the page; the drawing happens in the next Update.
  frameFlags.Add(kRedrawAll);
  return 0;
}

int16_t PAGE_SCREEN::Step() {
  const bool buttonsChanged = buttons.Update() != 0;
  const bool noticeChanged = notice && (notice->Step() != 0 || notice->NeedsRedraw());
  // Animate stands first so it runs on every step; placed after the other tests it would be
  // skipped whenever they are true.
  if (Animate() || buttonsChanged || noticeChanged) Redraw();
  return 0;
}

int16_t PAGE_SCREEN::Update() {
  // Nothing marked means nothing drawn or presented.
  if (!frameFlags.Get()) return 0;
  GFXSYS* display = kit->control->display;
  // The page is rebuilt from black in layers: background, buttons, the page's controls, then the
  // message window on top.
  GFXOBJ16_FillAll(display->drawTarget, 0);
  GFXMISC_Draw(&background);
  buttons.DrawAll(display->drawTarget);
  DrawControls(display->drawTarget);
  if (notice) notice->Draw();
  GFXSYS_Flip(display, GFXSYS_FLIP_WAIT);
  // Copying the shown picture back keeps both buffers alike after the flip.
  GFXSYS_CopyFrontToBack(display);
  // The flags are cleared only after the picture is presented.
  frameFlags.Clear();
  return 0;
}

int16_t PAGE_SCREEN::Run() {
  GLOBAL_CONTROL_BASE* control = kit->control;
  // When registration fails there is no frame to remove.
  if (control->PRGFRAME_AddNewFrame(this, frameId, OnPageInput, nullptr) != 0) return kPageFailed;
  // A FRAMEPASS_EXIT pass ends the loop with this value.
  int16_t outcome = PAGE_CLOSED;
  // Marks the page so the first pass draws it.
  Redraw();
  for (;;) {
    FrameStart();
    const FRAMEPASS_RESULT pass = FRAMEPASS_Run(this, control);
    if (pass == FRAMEPASS_EXIT) break;
    // An idle pass skips drawing, the state check and the wait.
    if (pass == FRAMEPASS_IDLE) continue;
    Update();
    // Checked after Update, so the frame that set the result is drawn before the page ends.
    if (control->PRGFRAME_GetCurrentState() != 0) {
      outcome = result;
      break;
    }
    FrameWait(PRGFRAME_FPS);
  }
  // The frame is removed on both ways out of the loop.
  control->PRGFRAME_Remove(frameId);
  return outcome;
}
