#include "shell/messageboxprompter.h"

#include "general/text.h"

#include <QInputDialog>
#include <QMessageBox>

#include <QLayout>
#include <QTimer>
#include <QLineEdit>

namespace {
// The text box's width: a title of some 50 characters shows whole.
constexpr int inputBoxWidth = 400;
}

void MessageBoxPrompter::showInfo(const QString &message)
{
    QMessageBox::information(m_parent, QStringLiteral("Information"), messageLines(message));
}

void MessageBoxPrompter::showError(const QString &message)
{
    // Must come before the box, which blocks until it is dismissed; the listener is optional.
    if (m_errorListener)
        m_errorListener(message);
    QMessageBox::critical(m_parent, QStringLiteral("Error"), messageLines(message));
}

bool MessageBoxPrompter::askYesNo(const QString &message)
{
    return QMessageBox::question(m_parent, QStringLiteral("Confirm"), messageLines(message),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

bool MessageBoxPrompter::askOkCancel(const QString &message)
{
    return QMessageBox::question(m_parent, QStringLiteral("Confirm"), messageLines(message),
                                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        == QMessageBox::Ok;
}

std::optional<QString> MessageBoxPrompter::inputBox(const QString &caption, const QString &prompt,
                                                    const QString &defaultText)
{
    QInputDialog box(m_parent);
    box.setObjectName(QStringLiteral("inputBox"));
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(defaultText);
    // Wide enough to read a title whole, and of a fixed size: no resize
    // handle below the buttons.
    if (auto *edit = box.findChild<QLineEdit *>())
        edit->setMinimumWidth(inputBoxWidth);
    // Its layout is made as it is shown: the size is fixed once it is up.
    QTimer::singleShot(0, &box, [&box] {
        if (box.layout())
            box.layout()->setSizeConstraint(QLayout::SetFixedSize);
    });
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}
