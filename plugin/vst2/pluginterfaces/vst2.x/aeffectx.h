// The extended part of the VST 2.4 interface lives in aeffect.h with the rest.
#pragma once

#include "aeffect.h"
