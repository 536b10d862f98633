#pragma once
// The Prompter port as modal message boxes over the main window.

#include "general/prompter.h"

#include <functional>

class QWidget;

class MessageBoxPrompter : public Prompter
{
public:
    void setParent(QWidget *parent) { m_parent = parent; }
    // Told every error before its box shows, so that one shown over a hidden
    // window can reach the user another way.
    void setErrorListener(std::function<void(const QString &)> listener) { m_errorListener = std::move(listener); }
    void showInfo(const QString &message) override;
    void showError(const QString &message) override;
    bool askYesNo(const QString &message) override;
    bool askOkCancel(const QString &message) override;
    std::optional<QString> inputBox(const QString &caption, const QString &prompt, const QString &defaultText) override;

private:
    QWidget *m_parent = nullptr;
    std::function<void(const QString &)> m_errorListener;
};
