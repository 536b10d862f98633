#pragma once
// A Prompter for tests: records every text it is shown or asked, and answers
// questions from a queue (Yes when the queue is empty).

#include "general/prompter.h"

#include <QQueue>
#include <QStringList>

class ScriptedPrompter : public Prompter
{
public:
    QStringList infos;
    QStringList errors;
    QStringList warnings;
    QStringList questions;
    QQueue<bool> answers;
    QQueue<std::optional<QString>> inputs;

    void showInfo(const QString &m) override { infos.append(m); }
    void showError(const QString &m) override { errors.append(m); }
    void showWarning(const QString &m) override { warnings.append(m); }
    bool askYesNo(const QString &m) override { return answer(m); }
    bool askOkCancel(const QString &m) override { return answer(m); }
    std::optional<QString> inputBox(const QString &caption, const QString &prompt, const QString &) override
    {
        questions.append(caption + QLatin1Char('|') + prompt);
        return inputs.isEmpty() ? std::nullopt : inputs.dequeue();
    }

private:
    bool answer(const QString &m)
    {
        questions.append(m);
        return answers.isEmpty() ? true : answers.dequeue();
    }
};
