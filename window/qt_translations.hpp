#pragma once

class QCoreApplication;
class QLocale;
class QTranslator;

// Qt's own texts (the open-file dialog, the buttons of message boxes) in the language of
// locale, from the translations installed with Qt. The window's own texts are French
// whatever the locale. Returns the installed translator, owned by the application, or null
// when Qt has no translation for that language.
QTranslator* LoadQtTranslations(QCoreApplication& application, const QLocale& locale);
