#pragma once
// The Prompter port as modal message boxes over the main window.

#include "general/prompter.h"

class QWidget;

class MessageBoxPrompter : public Prompter
{
public:
    void setParent(QWidget *parent) { m_parent = parent; }
    void showInfo(const QString &message) override;
    void showError(const QString &message) override;
    bool askYesNo(const QString &message) override;
    bool askOkCancel(const QString &message) override;
    std::optional<QString> inputBox(const QString &caption, const QString &prompt, const QString &defaultText) override;

private:
    QWidget *m_parent = nullptr;
};
