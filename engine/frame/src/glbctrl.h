// GLOBAL_CONTROL_BASE: the one object through which a program reaches its engine-wide services (log,
// display, Orvix callbacks, input queue, file control, ...), the list of program frames that take
// keyboard and mouse input, and the status flags the window procedure sets.
#pragma once
#include <atomic>
#include <cstdint>

#include "engine/common/src/call/orvix.h"
#include "engine/common/src/list/objlist.h"

struct LOG;
struct GFXSYS;
struct MTX_QLIST;
class FILECTRL;
class KORSND;
struct FILETABLE_ENTRY;
struct PLAT_Window;
struct GFXOBJ16;
class KORVIEW;
class VIEW_CTRL;

// Status flags.
enum GLB_STATUS : uint32_t {
  STATUS_REPAINT = 1,   // painted while active: restore the surfaces and redraw
  STATUS_INACTIVE = 2,  // the window is inactive: idle
  STATUS_EXIT = 4,      // exit requested: leave the loop
};

// Frame id that PRGFRAME_SetState reads as "the current frame".
constexpr int16_t PRGFRAME_CURRENT = static_cast<int16_t>(0x8000);

// Input handler and second callback of a frame.
typedef ORVIX_HANDLER PRGFRAME_HANDLER;
typedef void (*PRGFRAME_CALLBACK)();

// A program frame registered for input; a node of the frame list.
class CALLBACK_INFODATA : public OBJNODE {
 public:
  // Matches the frame id `*static_cast<const int16_t*>(key)`.
  int32_t Matches(const void* key) const override;

  int16_t state = -1;                   // 0 when current; set by handlers to end the frame's loop
  int16_t reserved1 = 0;
  uint32_t reserved2 = 0;
  PRGFRAME_HANDLER handler = nullptr;   // may be null
  PRGFRAME_CALLBACK second = nullptr;   // stored, not called
  uint32_t reserved3 = 0;
  int16_t frameId = -1;
  void* frameObject = nullptr;          // the screen or client owning the frame
};

class GLOBAL_CONTROL_BASE {
 public:
  // All services null, the frame list made (logged when it cannot be), status flags clear.
  GLOBAL_CONTROL_BASE();
  GLOBAL_CONTROL_BASE(const GLOBAL_CONTROL_BASE&) = delete;
  GLOBAL_CONTROL_BASE& operator=(const GLOBAL_CONTROL_BASE&) = delete;
  // Deletes the frame list without its frames; the services must be released before.
  virtual ~GLOBAL_CONTROL_BASE();

  // Creates the input queue; 0, or -1 (logged).
  virtual int16_t InitReadeve();
  // Makes the file control: reset, read `configName`, attach the table with its highest index; 0, or
  // -1 (logged). A missing configuration file is not a failure.
  virtual int16_t InitFileCtrl(const char* configName, FILETABLE_ENTRY* table, int16_t highest);
  // Releases and deletes the file control.
  virtual void ReleaseFileCtrl();
  // The path of file `index` of the file table, or null.
  virtual const char* GetFileName(int16_t index);
  // Makes the view control on `surface` with room for `capacity` views and its default view covering
  // width x height at 0, 0 without a background; 0, or -1 (logged).
  virtual int16_t InitViewCtrl(GFXOBJ16* surface, int16_t capacity, int16_t width, int16_t height);
  // Removes and deletes the default view, then deletes the view control.
  virtual void ReleaseViewCtrl();
  // Destroys the input queue with the events still in it.
  virtual void DestroyInputQueue();
  // Takes and frees every queued event.
  virtual void DrainInputQueue();
  // Takes every queued event, fires it through the Orvix system and frees it.
  virtual void DispatchInputQueue();
  // Creates the sound control for the program window (logs "GLOBAL_CONTROL_BASE: SOUND
  // initializing...", "... SOUND ctrl initialized." or, switched off, "... SOUND control init failed.
  // Turned OFF.", then "... SOUND ready."); 0, or -1 when it cannot be allocated (logged).
  virtual int16_t InitSoundCtrl(PLAT_Window* window);
  // Shuts the sound control down and deletes it.
  virtual void ReleaseSoundCtrl();

  // Registers a frame and makes it current: its handler (if any) is attached to the input slots,
  // the previous frame's handler stays attached. 0, or -1 (logged).
  int16_t PRGFRAME_AddNewFrame(void* frameObject, int16_t frameId, PRGFRAME_HANDLER handler, PRGFRAME_CALLBACK second);
  // Removes the first frame with that id: detaches its handler, deletes it; no current frame after
  // removing the current one.
  void PRGFRAME_Remove(int16_t frameId);
  // Detaches the current frame's handler, attaches the new one's and makes it current.
  void PRGFRAME_Switch(CALLBACK_INFODATA* frame);
  // 1 when the current frame has that id, else 0.
  int32_t PRGFRAME_IsCurrent(int16_t frameId) const;
  // The current frame, or null.
  CALLBACK_INFODATA* PRGFRAME_Current() const;
  // Sets the state of the frame with that id (PRGFRAME_CURRENT: the current frame); an unknown id
  // changes nothing.
  void PRGFRAME_SetState(int16_t frameId, int16_t state);
  // Sets the current frame's state (nothing without a current frame).
  void PRGFRAME_SetCurrentState(int16_t state);
  // The current frame's state, 0 without a current frame.
  int16_t PRGFRAME_GetCurrentState() const;

  // Status flags: set on the window's thread, read and cleared on the main thread.
  void SetStatus(uint32_t bits) { status.fetch_or(bits); }
  void ClearStatus(uint32_t bits) { status.fetch_and(~bits); }
  int32_t TestStatus(uint32_t bits) const { return (status.load() & bits) != 0 ? 1 : 0; }

  PRGFRAME_HANDLER currentHandler = nullptr;
  OBJLIST* frameList = nullptr;
  CALLBACK_INFODATA* currentFrame = nullptr;
  LOG* log = nullptr;
  GFXSYS* display = nullptr;
  ORVIX* orvix = nullptr;
  MTX_QLIST* inputQueue = nullptr;
  FILECTRL* fileCtrl = nullptr;
  KORSND* soundCtrl = nullptr;
  VIEW_CTRL* viewCtrl = nullptr;
  KORVIEW* defaultView = nullptr;

 private:
  void AttachHandler(PRGFRAME_HANDLER handler);
  void DetachHandler(PRGFRAME_HANDLER handler);

  std::atomic<uint32_t> status{0};
};
