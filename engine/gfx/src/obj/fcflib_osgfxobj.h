// FCFLIB_OSGFXOBJ: a graphic library, a BCF container whose entries are GROB blocks; a normal load
// turns every entry into a ready-to-draw GFXOBJ16 owned by the library (converted to 555 on a 555
// display while conversion is on). Objects handed out stay the library's: move and draw them only.
#pragma once
#include <cstdint>

#include "engine/extended/src/fcflib.h"

struct GFXOBJ16;

class FCFLIB_OSGFXOBJ : public FCFLIB_BASE {
 public:
  // Base initialisation, conversion on.
  FCFLIB_OSGFXOBJ();
  ~FCFLIB_OSGFXOBJ() override;

  // Slot 4: destroys a GFXOBJ16 entry with its surface (raw entries belong to the data block).
  void FreeEntry(void* entry) override;
  // Slot 6: the object of a 16-bit entry (an 8-bit entry goes through ConvertEntry8), or null.
  void* ConvertEntry(void* entryData) override;
  // Slot 7: the object of an 8-bit entry, its palette colours converted to 565; null (logged).
  void* ConvertEntry8(void* entryData) override;
  // Slot 11: switches the 555 conversion on.
  virtual void ConvertOn();
  // Slot 12: switches it off.
  virtual void ConvertOff();
  // Slot 13: the entry's object (or raw block), or null outside the table.
  virtual void* GetEntry(int32_t index) const;

  // The entry's object of a normal load, or null outside the table.
  GFXOBJ16* Object(int32_t index) const { return static_cast<GFXOBJ16*>(GetEntry(index)); }

  int32_t convert555 = 1;

 private:
  // Converts a new object to 555 when the display is 555 and conversion is on.
  void Adapt(GFXOBJ16* obj) const;
};
