#pragma once
// Moved to the diagnostics library; this name stays for older includes.
#include "hosts/diagnostics/SaveLog.h"
