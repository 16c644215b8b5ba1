#include "window/question_box.hpp"

#include "behaviour/key_texts.hpp"

#include <QMessageBox>
#include <QPushButton>

namespace {

QString Q(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

} // namespace

void AskQuestion(QWidget* window, const QString& title, const QString& text, QObject* context,
                 std::function<void(bool yes)> answered) {
    namespace words = behaviour::key_texts;
    auto* box = new QMessageBox(QMessageBox::Question, title, text, QMessageBox::NoButton, window);
    box->setTextFormat(Qt::PlainText); // names and addresses from a key, never read as markup
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* yes = box->addButton(Q(words::kYes), QMessageBox::YesRole);
    QPushButton* no = box->addButton(Q(words::kNo), QMessageBox::NoRole);
    box->setDefaultButton(no);
    box->setEscapeButton(no);
    // Closed by its title bar, it answers "Non" too: no button was clicked.
    QObject::connect(box, &QDialog::finished, context, [box, yes, answered = std::move(answered)] {
        answered(box->clickedButton() == yes);
    });
    box->open(); // modal to its window, without a loop of its own
}
