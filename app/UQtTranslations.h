#pragma once

// Qt's own texts (the Yes/No/Cancel of message boxes, the file dialogs) follow the program's
// language: loads Qt's translation of the current language now and after every switch.
void FollowLanguageWithQtTranslations();
