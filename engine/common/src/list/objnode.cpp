// Base list node.
#include "engine/common/src/list/objnode.h"

OBJNODE::~OBJNODE() = default;

int32_t OBJNODE::Matches(const void*) const { return 0; }
