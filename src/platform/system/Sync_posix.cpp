// The standard library's mutex and condition variable serve here (see Sync.h).
#include "platform/system/Sync.h"
