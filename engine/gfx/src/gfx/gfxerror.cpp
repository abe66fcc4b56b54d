// The display error table.
#include "engine/gfx/src/gfx/gfxerror.h"

#include <cstdio>

#include "engine/common/src/base/log.h"

namespace {

struct ErrorRow {
  uint32_t code;
  const char* text;
};

// Codes are matched exactly; the lookup does not depend on the order of the rows.
constexpr ErrorRow kErrors[] = {
    {0x88760232, "DirectDraw already created."}, {0x88760245, "Exclusive mode already set."},
    {0x80004005, "Generic (however)."},          {0x8876023A, "HW nd subclassed."},
    {0x8876023B, "HW nd already set."},          {0x8876005F, "Incompatible primary."},
    {0x80070057, "Invalid parameters."},         {0x88760082, "Invalid object."},
    {0x88760064, "Invalid caps."},               {0x88760091, "Invalid pixel format."},
    {0x88760096, "Invalid rect."},               {0x88760231, "Invalid DirectDraw guid."},
    {0x8876006E, "Invalid clip list."},          {0x88760250, "Invalid surface type."},
    {0x887600B4, "No alpha HW."},                {0x8876023F, "No blt HW."},
    {0x887600CD, "No clip list."},               {0x887600D4, "No cooperative level set."},
    {0x88760240, "No ddrops HW."},               {0x88760233, "No DirectDraw HW."},
    {0x88760235, "No emulation."},               {0x887600E6, "No flip HW."},
    {0x887600E1, "No exclusive mode."},          {0x88760118, "No raster op HW."},
    {0x8876023C, "No palette attached."},        {0x8876023D, "No palette HW."},
    {0x88760122, "No rotation HW."},             {0x88760136, "No stretch HW."},
    {0x887600FA, "No mirror HW."},               {0x88760154, "No Z buffer HW."},
    {0x887600FF, "Not found."},                  {0x88760248, "Not locked."},
    {0x8876024D, "Not palettized."},             {0x88760140, "Not 8 bit color."},
    {0x8007000E, "Out of memory."},              {0x8876017C, "Out of video memory."},
    {0x88760168, "Out of caps."},                {0x88760234, "Primary surface already exists."},
    {0x887601C2, "Surface Lost."},               {0x887601AE, "Surface busy."},
    {0x80004001, "Unsupported."},                {0x8876021C, "Was still drawing."},
};

}  // namespace

// The table is scanned linearly and the first matching row wins. The texts are string literals, so
// the returned pointer stays valid.
const char* GFXSYS_DXErrorText(uint32_t code) {
  for (const ErrorRow& row : kErrors) {
    if (row.code == code) return row.text;
  }
  return nullptr;
}

// The answer depends only on whether the code is found; `flags` decides only whether a line is
// written.
int32_t GFXSYS_DXError(uint32_t code, LOG* log, uint32_t logMask, uint32_t flags) {
  const char* text = GFXSYS_DXErrorText(code);
  if (flags & GFXSYS_DXERR_LOG) {
    char line[128];
    // snprintf cuts a longer line to fit the 128-byte buffer and always ends it. An unknown code
    // gets the "Unknown error." text.
    std::snprintf(line, sizeof line, "DirectX ERROR: %s", text ? text : "Unknown error.");
    LOG_WriteCat(log, LOG_ERROR, logMask, line);
  }
  return text ? 1 : 0;
}
