/*
 * Puts the prompter's messages and questions into modal Qt dialogs over m_parent, so each call
 * returns after the user has answered. Message texts go through messageLines() first, while the
 * input box shows its prompt unchanged.
 */
#include "shell/messageboxprompter.h"

#include "general/text.h"

#include <QInputDialog>
#include <QMessageBox>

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
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, caption, prompt, QLineEdit::Normal, defaultText, &ok);
    // A cancelled dialog gives nullopt, which callers can tell from an empty text confirmed with
    // OK.
    if (!ok)
        return std::nullopt;
    return text;
}
