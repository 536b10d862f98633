/*
 * Finds a message in a fixed table by its exact key and then fills the placeholders by copying the
 * text character by character. Line breaks stay as "|" in the result, so turning them into real
 * ones is left to the caller.
 */
#include "general/messagetext.h"

#include <array>
#include <utility>

namespace {
using KeyedText = std::pair<const char *, const char *>;
const std::array<KeyedText, 7> texts{{
    {"notifications.off", "Okay; I just turned off the notifications.|(You can still turn them back on anytime.)"},
    {"confirm.rename.many",
     "Several notes are selected. They will all be|given the same title, whatever you enter now;|technically, "
     "this is not a problem, you may|be doing this intentionally. I just thought a|question would be "
     "appropriate.||So - rename them?"},
    {"confirm.quit", "Quit Murmelbox|Are you sure?"},
    {"confirm.notify.5sec",
     "Now you have both the 5-sec checking and the new|notes popup notification turned on. They work fine|and "
     "can make sense, but if you get a lot of notes|in the import folder, popups might get annoying.|Really just "
     "asking - it's your call.||Leave them both turned on?"},
    {"confirm.empty.trash",
     "This will permanently delete all your trashed|notes (%1 right now) with no chance to recover|them (not "
     "even from the desktop's trash), so be|careful with this one.||Click Yes if you understand and want to "
     "delete."},
    {"confirm.delete.folder.soft", "Delete this folder?|(Notes will be moved to Unfiled)"},
    {"confirm.delete.folder.hard",
     "Delete this folder and also delete all|notes in it? (They will be moved to the|Trash folder, not "
     "physically erased)"},
}};
}

QString messageText(const QString &key, const QStringList &arguments)
{
    QString text = QStringLiteral("?");
    for (const auto &[k, t] : texts)
        if (key == QLatin1String(k)) {
            text = QString::fromUtf8(t);
            break;
        }
    if (arguments.isEmpty())
        return text;
    // One pass, so that an inserted argument is never scanned again.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A "%" at the very end, or before anything but 1 to 5, is copied as it is. Just one digit
        // counts: "%12" is argument 1 followed by "2".
        if (c == QLatin1Char('%') && i + 1 < text.size() && text.at(i + 1) >= QLatin1Char('1')
            && text.at(i + 1) <= QLatin1Char('5')) {
            const int n = text.at(i + 1).digitValue() - 1;
            // value() gives an empty string past the end of the list, so a placeholder without an
            // argument vanishes. With "12" as the first argument, "(%1 right now)" becomes "(12
            // right now)".
            out += arguments.value(n);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}
