// The global control object: services, program frames and status flags.
#include "engine/frame/src/glbctrl.h"

#include "engine/gfx/src/obj/korview.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/io/iodispatch.h"
#include "engine/common/src/io/ioeve.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/frame/src/filectrl.h"
#include "engine/gfx/src/obj/korview.h"

namespace {

// The input slots a frame handler is attached to, in order: left down, left up, right down, right
// up, mouse move, character, key up, key down, wheel.
constexpr int32_t kInputSlots[] = {ORVIX_LEFT_DOWN,  ORVIX_LEFT_UP,   ORVIX_RIGHT_DOWN, ORVIX_RIGHT_UP, ORVIX_MOUSE_MOVE,
                                   ORVIX_CHARACTER, ORVIX_KEY_UP,     ORVIX_KEY_DOWN,   ORVIX_WHEEL};

void Error(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

}  // namespace

// Only a non-null key that points at an int16_t equal to frameId matches, giving 1. OBJLIST_Find
// in PRGFRAME_Remove and PRGFRAME_SetState passes the address of its int16_t id. A null key never
// matches.
int32_t CALLBACK_INFODATA::Matches(const void* key) const {
  return key && frameId == *static_cast<const int16_t*>(key) ? 1 : 0;
}

// If the allocation fails, frameList stays null and every frame operation checks for that.
// PRGFRAME_AddNewFrame then refuses with -1, PRGFRAME_Remove and PRGFRAME_SetState do nothing, and
// the destructor skips the list.
GLOBAL_CONTROL_BASE::GLOBAL_CONTROL_BASE() {
  frameList = static_cast<OBJLIST*>(BL_GETMEM(sizeof(OBJLIST)));
  if (!frameList) {
    Error("GLOBAL_CONTROL_BASE: Cannot alloc prgframe_list.");
    return;
  }
  OBJLIST_Init(frameList);
}

// The list head came from BL_GETMEM in the constructor, so it is returned through BL_DebugFreeMem
// rather than delete.
GLOBAL_CONTROL_BASE::~GLOBAL_CONTROL_BASE() {
  if (!frameList) return;
  OBJLIST_Clear(frameList, 0);
  BL_DebugFreeMem(frameList);
}

// On failure inputQueue stays null, so DispatchInputQueue, DrainInputQueue and DestroyInputQueue
// then do nothing.
int16_t GLOBAL_CONTROL_BASE::InitReadeve() {
  inputQueue = MTX_QLIST_Create();
  if (inputQueue) return 0;
  Error("GLOBAL_CONTROL_BASE::InitReadeve: Cannot alloc mtx_qlist.");
  return -1;
}

int16_t GLOBAL_CONTROL_BASE::InitFileCtrl(const char* configName, FILETABLE_ENTRY* table, int16_t highest) {
  FILECTRL* control = BL_NEW FILECTRL();
  if (!control) {
    Error("GLOBAL_CONTROL_BASE::InitFileCtrl: Cannot alloc FILECTRL.");
    return -1;
  }
  // A control that was allocated but not constructed is deleted before fileCtrl is assigned, so
  // fileCtrl only ever holds a constructed control.
  if (!control->constructed) {
    Error("GLOBAL_CONTROL_BASE::InitFileCtrl: Cannot init FILECTRL.");
    delete control;
    return -1;
  }
  fileCtrl = control;
  // The order matters: reset first, then the configuration file, then the table with its highest
  // index. ReadConfigFile's result is not checked.
  fileCtrl->Reset();
  fileCtrl->ReadConfigFile(configName);  // a missing or partly invalid file is not a failure
  fileCtrl->AttachTable(table, highest);
  return 0;
}

int16_t GLOBAL_CONTROL_BASE::InitViewCtrl(GFXOBJ16* surface, int16_t capacity, int16_t width, int16_t height) {
  viewCtrl = BL_NEW VIEW_CTRL(surface, capacity);
  if (!viewCtrl) {
    LOG_Write(nullptr, LOG_ERROR, "GLOBAL_CONTROL_BASE::InitViewCtrl: Cannot alloc VIEW_CTRL.");
    return -1;
  }
  // An invalid view control is deleted and nulled, so ReleaseViewCtrl finds nothing to remove.
  if (!viewCtrl->IsValid()) {
    LOG_Write(nullptr, LOG_ERROR, "GLOBAL_CONTROL_BASE::InitViewCtrl: Cannot init VIEW_CTRL.");
    delete viewCtrl;
    viewCtrl = nullptr;
    return -1;
  }
  defaultView = BL_NEW KORVIEW(surface, nullptr, 0, 0, width, height, 0, 0);
  // Here viewCtrl stays set without a default view. ReleaseViewCtrl still deletes it, because it
  // removes a view only when both pointers are set.
  if (!defaultView) {
    LOG_Write(nullptr, LOG_ERROR, "GLOBAL_CONTROL_BASE::InitViewCtrl: Cannot alloc default VIEW.");
    return -1;
  }
  viewCtrl->AddView(defaultView);
  return 0;
}

void GLOBAL_CONTROL_BASE::ReleaseViewCtrl() {
  // The default view is taken out of the control by its index before the control is deleted.
  // defaultView is nulled whether or not it was removed.
  if (viewCtrl && defaultView) viewCtrl->RemoveView(viewCtrl->IndexOf(defaultView));
  defaultView = nullptr;
  delete viewCtrl;
  viewCtrl = nullptr;
}

void GLOBAL_CONTROL_BASE::ReleaseFileCtrl() {
  if (!fileCtrl) return;
  fileCtrl->Release();
  delete fileCtrl;
  fileCtrl = nullptr;
}

// Null while no file control exists; otherwise the index goes unchecked to the file control.
const char* GLOBAL_CONTROL_BASE::GetFileName(int16_t index) { return fileCtrl ? fileCtrl->PathOf(index) : nullptr; }

void GLOBAL_CONTROL_BASE::DestroyInputQueue() {
  if (!inputQueue) return;
  DrainInputQueue();  // the events are records of their own module: free them through it
  MTX_QLIST_Destroy(inputQueue, 0);
  // Nulled so that a second call, or a later dispatch or drain, does nothing.
  inputQueue = nullptr;
}

void GLOBAL_CONTROL_BASE::DrainInputQueue() {
  if (!inputQueue) return;
  while (void* event = MTX_QLIST_Get(inputQueue, nullptr)) IOEVE_Free(static_cast<IOEVE*>(event));
}

void GLOBAL_CONTROL_BASE::DispatchInputQueue() {
  // Both are needed. Without the Orvix system the events stay queued until they are drained or the
  // queue is destroyed.
  if (inputQueue && orvix) IOEVE_DispatchQueue(inputQueue, orvix);
}

void GLOBAL_CONTROL_BASE::AttachHandler(PRGFRAME_HANDLER handler) {
  // currentHandler is recorded even without the Orvix system, but then nothing is attached.
  // Otherwise the same handler goes to each of the nine slots of kInputSlots.
  currentHandler = handler;
  if (!orvix) return;
  for (int32_t slot : kInputSlots) ORVIX_AddHandler(orvix, slot, handler);
}

void GLOBAL_CONTROL_BASE::DetachHandler(PRGFRAME_HANDLER handler) {
  if (orvix) {
    for (int32_t slot : kInputSlots) ORVIX_RemoveHandler(orvix, slot, handler);
  }
  // Cleared whichever handler was detached, even when it was not the current one.
  currentHandler = nullptr;
}

int16_t GLOBAL_CONTROL_BASE::PRGFRAME_AddNewFrame(void* frameObject, int16_t frameId, PRGFRAME_HANDLER handler,
                                                  PRGFRAME_CALLBACK second) {
  // A missing frame list gives the same allocation message as a failed new.
  auto* frame = frameList ? BL_NEW CALLBACK_INFODATA() : nullptr;
  if (!frame) {
    Error("GLOBAL_CONTROL_BASE::PRGFRAME_AddNewFrame: Cannot alloc CALLBACK_INFODATA.");
    return -1;
  }
  frame->handler = handler;
  frame->second = second;
  frame->frameId = frameId;
  frame->frameObject = frameObject;
  OBJLIST_Append(frameList, frame);
  currentFrame = frame;
  // The previous frame's handler is not detached, so both receive input until one is removed or
  // switched.
  if (handler) AttachHandler(handler);
  // The state is set to 0 only after registration, since 0 marks the current frame.
  frame->state = 0;
  return 0;
}

void GLOBAL_CONTROL_BASE::PRGFRAME_Remove(int16_t frameId) {
  if (!frameList) return;
  auto* frame = static_cast<CALLBACK_INFODATA*>(OBJLIST_Find(frameList, &frameId));
  if (!frame) return;
  if (frame->handler) DetachHandler(frame->handler);
  OBJLIST_Unlink(frameList, frame);
  // Only the first frame with the id is removed. Removing the current frame leaves none current.
  if (frame == currentFrame) currentFrame = nullptr;
  delete frame;
}

// A null frame is allowed and leaves no current frame. The states of both frames are left as they
// are.
void GLOBAL_CONTROL_BASE::PRGFRAME_Switch(CALLBACK_INFODATA* frame) {
  if (currentFrame && currentFrame->handler) DetachHandler(currentFrame->handler);
  if (frame && frame->handler) AttachHandler(frame->handler);
  currentFrame = frame;
}

int32_t GLOBAL_CONTROL_BASE::PRGFRAME_IsCurrent(int16_t frameId) const {
  return currentFrame && currentFrame->frameId == frameId ? 1 : 0;
}

CALLBACK_INFODATA* GLOBAL_CONTROL_BASE::PRGFRAME_Current() const { return currentFrame; }

void GLOBAL_CONTROL_BASE::PRGFRAME_SetState(int16_t frameId, int16_t state) {
  // The PRGFRAME_CURRENT sentinel is checked before any lookup, so a frame registered with that id
  // cannot be reached by id here.
  if (frameId == PRGFRAME_CURRENT) {
    PRGFRAME_SetCurrentState(state);
    return;
  }
  if (!frameList) return;
  if (auto* frame = static_cast<CALLBACK_INFODATA*>(OBJLIST_Find(frameList, &frameId))) frame->state = state;
}

void GLOBAL_CONTROL_BASE::PRGFRAME_SetCurrentState(int16_t state) {
  if (currentFrame) currentFrame->state = state;
}

// 0 without a current frame, the same value a current frame has after registration.
int16_t GLOBAL_CONTROL_BASE::PRGFRAME_GetCurrentState() const { return currentFrame ? currentFrame->state : 0; }
