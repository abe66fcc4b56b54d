// The graphic library.
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/obj/gfxobj8.h"
#include "engine/gfx/src/obj/grob.h"

namespace {

void Error(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

void DeleteObject(GFXOBJ16* obj) {
  GFXOBJ16_Clear(obj);
  delete obj;
}

}  // namespace

FCFLIB_OSGFXOBJ::FCFLIB_OSGFXOBJ() { ConvertOn(); }

FCFLIB_OSGFXOBJ::~FCFLIB_OSGFXOBJ() { Clear(); }

void FCFLIB_OSGFXOBJ::FreeEntry(void* entry) {
  if (!entry) return;
  if (BytesFrom(entry) >= 0) return;  // a raw entry inside the data block
  DeleteObject(static_cast<GFXOBJ16*>(entry));
}

void FCFLIB_OSGFXOBJ::Adapt(GFXOBJ16* obj) const {
  // Both the switch and the display's pixel mode must call for 555; otherwise the object keeps the
  // pixels as loaded.
  if (convert555 && GFX_PixelMode == GFX_PIXELMODE_555) GFXOBJ16_To555(obj);
}

void* FCFLIB_OSGFXOBJ::ConvertEntry(void* entryData) {
  int64_t size = BytesFrom(entryData);
  // A negative size means the pointer is not an entry of the data block, so there is nothing to
  // convert.
  if (size < 0) return nullptr;
  const auto* block = static_cast<const uint8_t*>(entryData);
  GROB_HEADER header{};
  // Only a readable header saying one byte per pixel goes the 8-bit way; an unreadable block falls
  // through, fails again in GFXOBJ16_CreateFromEntry and gives null.
  if (GROB_Read(block, static_cast<uint32_t>(size), &header, nullptr) == 0 && header.bytesPerPixel == 1) {
    return ConvertEntry8(entryData);
  }
  auto* obj = BL_NEW GFXOBJ16;
  if (!obj) return nullptr;
  if (GFXOBJ16_CreateFromEntry(obj, block, static_cast<uint32_t>(size), 0) != 0) {
    // Every failing path of GFXOBJ16_CreateFromEntry leaves the object without a surface, so only
    // the struct is freed here.
    delete obj;
    return nullptr;
  }
  Adapt(obj);
  return obj;
}

void* FCFLIB_OSGFXOBJ::ConvertEntry8(void* entryData) {
  int64_t size = BytesFrom(entryData);
  GFXOBJ8 source{};
  if (size < 0 || GFXOBJ8_InitFromEntry(&source, static_cast<const uint8_t*>(entryData), static_cast<uint32_t>(size)) != 0) {
    Error("FCFLIB_OSGFXOBJ::Convert8  - failed to Init obj8.");
    return nullptr;
  }
  auto* obj = BL_NEW GFXOBJ16;
  if (!obj) {
    Error("FCFLIB_OSGFXOBJ::Convert8  - failed to alloc obj16.");
    return nullptr;
  }
  if (GFXOBJ16_Create(obj, source.x, source.y, source.width, source.height, 0) != 0) {
    Error("FCFLIB_OSGFXOBJ::Convert8  - failed to Init obj16.");
    delete obj;
    return nullptr;
  }
  // The position already sits in obj; the source is drawn at 0, 0 so its pixels fill the new
  // surface from its top-left.
  source.x = 0;
  source.y = 0;
  if (GFXOBJ8_DrawTo16(&source, obj, nullptr, GFXOBJ16_NO_CLIP) != 0) {
    DeleteObject(obj);
    return nullptr;
  }
  // GFXOBJ16_Create set the centre as reference point, so the entry's own point is copied over it.
  obj->refX = source.refX;
  obj->refY = source.refY;
  // Clearing ownsBlock keeps GFXOBJ8_Destroy from releasing the entry data, which stays the
  // library's.
  source.ownsBlock = 0;
  GFXOBJ8_Destroy(&source);
  Adapt(obj);
  return obj;
}

void FCFLIB_OSGFXOBJ::ConvertOn() { convert555 = 1; }

void FCFLIB_OSGFXOBJ::ConvertOff() { convert555 = 0; }

void* FCFLIB_OSGFXOBJ::GetEntry(int32_t index) const { return Get(index); }
