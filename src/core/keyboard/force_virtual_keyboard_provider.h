#pragma once

#include "core/providers/provider.h"
#include "core/keyboard/virtual_keyboard_util.h"

// The user's choice to show the on-screen keyboard without touch input, kept
// as the app setting "ui_force_virtual_keyboard". False until the stored
// choice has been read.
extern const Provider<ForceKeyboardNotifier> forceVirtualKeyboardProvider;
