#pragma once
// The command line's Prompter: notices on standard output, errors on
// standard error, and every question answered as if confirmations were off.

#include "general/prompter.h"
#include "general/text.h"

#include <QTextStream>

class ConsolePrompter : public Prompter
{
public:
    void showInfo(const QString &m) override { QTextStream(stdout) << messageLines(m) << Qt::endl; }
    void showError(const QString &m) override
    {
        ++errorCount;
        QTextStream(stderr) << messageLines(m) << Qt::endl;
    }
    // On standard error, without making the command fail.
    void showWarning(const QString &m) override { QTextStream(stderr) << messageLines(m) << Qt::endl; }
    bool askYesNo(const QString &) override { return true; }
    bool askOkCancel(const QString &) override { return true; }
    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }

    int errorCount = 0;
};
