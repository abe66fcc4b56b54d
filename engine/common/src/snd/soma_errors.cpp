// The sound manager's table of audio error texts.
#include <cstdint>

#include "engine/common/src/snd/soma.h"

namespace {

// One code and its text for SOMA_ErrorText.
struct ErrorText {
  uint32_t code;
  const char* text;
};

// Each code appears once in the table, so the search below finds at most one text.
constexpr ErrorText kErrors[] = {
    {0x8878000A, "DSERR_ALLOCATED - resources already used by another caller."},
    {0x8878001E, "DSERR_CONTROLUNAVAIL - control (vol, pan etc.) not available."},
    {0x80070057, "DSERR_INVALIDPARAM - invalid parameter."},
    {0x88780032, "DSERR_INVALIDCALL - call not valid for current state of object."},
    {0x80004005, "DSERR_GENERIC - undetermined error."},
    {0x88780046, "DSERR_PRIOLEVELNEEDED - caller does not have right priority level."},
    {0x8007000E, "DSERR_OUTOFMEMORY - no comment."},
    {0x88780064, "DSERR_BADFORMAT - WAVE format not supported."},
    {0x80004001, "DSERR_UNSUPPORTED - function call not supported."},
    {0x88780078, "DSERR_NODRIVER - no sound driver available."},
    {0x88780082, "DSERR_ALREADYINITIALIZED - object was already initialized."},
    {0x80040110, "DSERR_NOAGGREGATION - object does not support aggregation."},
    {0x88780096, "DSERR_BUFFERLOST - buffer memory lost."},
    {0x887800A0, "DSERR_OTHERAPPHASPRIO - another app with higher priority prevents function call."},
    {0x887800AA, "DSERR_UNINITIALIZED - object is not initialized."},
};

}  // namespace

// Searches the table in order and returns the first matching text. ReportError prints the bare
// number when this returns null.
const char* SOMA_ErrorText(uint32_t code) {
  for (const ErrorText& entry : kErrors) {
    if (entry.code == code) return entry.text;
  }
  // Null for any code not in the table, including 0.
  return nullptr;
}
