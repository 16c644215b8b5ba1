#include "window/qt_translations.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt's texts in the locale's language, except the modifier names of key sequences: the edit
// menu shows "Ctrl+Z" and the like as part of the window's own French texts, not "Strg+Z".
class QtTextsTranslator : public QTranslator {
  public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        if (qstrcmp(context, "QShortcut") == 0) {
            for (const char* modifier : {"Ctrl", "Shift", "Alt", "Meta", "+"}) {
                if (qstrcmp(sourceText, modifier) == 0)
                    return QString(); // untranslated: Qt keeps the source text
            }
        }
        return QTranslator::translate(context, sourceText, disambiguation, n);
    }
};

} // namespace

QTranslator* LoadQtTranslations(QCoreApplication& application, const QLocale& locale) {
    auto* translator = new QtTextsTranslator(&application);
    // Tries each of the locale's languages in turn: fr_CA, then fr, and so on.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}
