#include "general/paths.h"
#include "general/prompter.h"
#include "general/statusline.h"
#include "notebank/notebank.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace {
class ConsolePrompter : public Prompter
{
public:
    void showInfo(const QString &m) override { QTextStream(stdout) << m << Qt::endl; }
    void showError(const QString &m) override { QTextStream(stderr) << m << Qt::endl; }
    bool askYesNo(const QString &) override { return true; }
    bool askOkCancel(const QString &) override { return true; }
    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
};
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setAppName(QStringLiteral("murmelbox"));

    QString bank = specialFolder(QStringLiteral("userdoc")) + QStringLiteral("Murmelbox recordings");
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--bank"));
    if (at >= 0 && at + 1 < args.size())
        bank = args.at(at + 1);
    QDir().mkpath(bank);

    SilentStatusLine status;
    ConsolePrompter prompter;
    NoteBank noteBank(status, prompter);
    noteBank.openNoteBank(bank);

    QTextStream out(stdout);
    out << "Note bank: " << QDir::toNativeSeparators(bank) << Qt::endl;
    for (int row = 0; row < noteBank.folders().rowCount(); ++row)
        out << noteBank.folders().keyAt(row).trimmed() << '\t' << noteBank.folders().valueAt(row).trimmed()
            << Qt::endl;
    return 0;
}
