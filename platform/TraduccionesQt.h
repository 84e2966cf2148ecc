#pragma once
// Qt's own texts in the program's language: the buttons and labels of the file, print and colour dialogs,
// a text box's own menu (Deshacer, Cortar, Pegar...), the message boxes' standard buttons.

// Installs Qt's Spanish translations (Debian ships them in qt6-translations-l10n) on the application, once.
// False when they are not installed: Qt's texts then stay in English.
bool InstalarTraduccionesQt();
