#include "shell/menuaccesskeys.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace {
// The key a caption names with "&", or a null character.
QChar accessKeyOf(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1).toUpper();
        ++i; // "&&" is an ampersand
    }
    return {};
}
} // namespace

QString withAccessKey(const QString &caption, QSet<QChar> &used)
{
    if (!accessKeyOf(caption).isNull())
        return caption;
    // The first letter of a word first, as people look for it; then any.
    for (const bool wordStartsOnly : {true, false}) {
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar c = caption.at(i);
            if (c == QLatin1Char('&')) {
                ++i; // past the second "&" of an ampersand
                continue;
            }
            const bool wordStart = i == 0 || !caption.at(i - 1).isLetterOrNumber();
            if (c.isLetterOrNumber() && (wordStart || !wordStartsOnly) && !used.contains(c.toUpper())) {
                used.insert(c.toUpper());
                return caption.left(i) + QLatin1Char('&') + caption.mid(i);
            }
        }
    }
    return caption;
}

void giveAccessKeys(QMenu *menu)
{
    if (!menu)
        return;
    const QList<QAction *> actions = menu->actions();
    QSet<QChar> used;
    for (const QAction *a : actions) {
        const QChar key = accessKeyOf(a->text());
        if (!key.isNull())
            used.insert(key);
    }
    for (QAction *a : actions) {
        if (a->isSeparator() || a->text().isEmpty())
            continue;
        a->setText(withAccessKey(a->text(), used));
        giveAccessKeys(a->menu());
    }
}
