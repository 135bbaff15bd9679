// The text-mode screens.
#pragma once

namespace pp {

void showTitleScreen();
void showSharingScreen();
void showInformationScreen();
[[noreturn]] void showEndScreen();

}  // namespace pp
