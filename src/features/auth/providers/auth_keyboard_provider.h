#pragma once

#include "core/providers/provider.h"
#include "core/keyboard/virtual_keyboard_util.h"

// The forced on-screen keyboard option ("ui_force_virtual_keyboard") as the
// sign-in pages read and toggle it. Loads the stored value when built.
extern const Provider<ForceKeyboardNotifier> authForceKeyboardProvider;
