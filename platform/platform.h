// Everything the platform library offers.
#pragma once

#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/com.h"
#include "platform/kernel.h"
#include "platform/mmsystem.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "platform/speech.h"
#include "platform/ui.h"
#include "platform/window.h"
#include "platform/wintypes.h"
