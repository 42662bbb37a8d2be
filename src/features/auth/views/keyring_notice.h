#pragma once

class ProviderContainer;
class QWidget;

// Puts the sign-in's notice into the keyring's: when the keyring does not keep
// the sign-in (its prompt to make a keyring closed, a keyring that never
// answers), the user is told once, over the program's window, that the
// sign-in is kept for this session only. Called once per container by the
// start-up, before the keyring is first used.
void provideKeyringNotice(ProviderContainer& container);

// The program's window the notice stands over: the active one, else the
// first top-level window on screen; none when no window is shown.
QWidget* keyringNoticeWindow();
