#pragma once
// Questions and notices of the core go through this port; the window passes
// message boxes, the command line answers on its own, tests script it.
// In every message "|" is a line break.

#include <QString>
#include <optional>

class Prompter
{
public:
    virtual ~Prompter() = default;
    virtual void showInfo(const QString &message) = 0;
    virtual void showError(const QString &message) = 0;
    // A problem found on the way that does not stop what runs.
    virtual void showWarning(const QString &message) { showError(message); }
    virtual bool askYesNo(const QString &message) = 0;
    virtual bool askOkCancel(const QString &message) = 0;
    // The text entered, or nothing when the user cancelled.
    virtual std::optional<QString> inputBox(const QString &caption, const QString &prompt,
                                            const QString &defaultText) = 0;
};

// For callers that ask nobody: shows nothing, every question answered Yes,
// every input box cancelled.
class SilentPrompter : public Prompter
{
public:
    void showInfo(const QString &) override {}
    void showError(const QString &) override {}
    bool askYesNo(const QString &) override { return true; }
    bool askOkCancel(const QString &) override { return true; }
    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
};
