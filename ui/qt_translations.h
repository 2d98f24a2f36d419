// The texts that Qt itself shows in the window (context menus, the scroll
// bars' menu, standard buttons), in Russian as the window's own are,
// whatever the desktop's language.
#pragma once

namespace transport {

// Loads Qt's Russian translations (qtbase_ru.qm, from Debian's
// qt6-translations-l10n) into the application; false, leaving Qt's English,
// where they are not installed. Call once, after the application object exists.
bool InstallQtTranslations();

}  // namespace transport
