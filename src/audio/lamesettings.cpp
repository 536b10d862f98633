/*
 * Turns the stored encoder settings into the encoder's command line. The preset lists carry each
 * option inside the item text, behind a tab, so an index is enough to get from a selection to its
 * option. rethinkLameLine joins presets, free lines and switches into the preview, encoderLine
 * refreshes and returns that text, and buildLameParameters cuts it into arguments. Both start from
 * the current entries, so a caption given to setPreview lasts only until the line is next
 * composed.
 */
#include "audio/lamesettings.h"

namespace {

// An index outside the list, -1 included, gives an empty option, which rethinkLameLine then leaves
// out.
QString selectedOption(const QStringList &items, int index)
{
    if (index < 0 || index >= items.size())
        return {};
    return LameSettings::listItemOption(items.at(index));
}

} // namespace

LameSettings::LameSettings()
    : m_geekLines(defaultGeekLines())
{
}

QStringList LameSettings::qualityItems()
{
    // Built on the first call and shared afterwards; an item's place here is the index that
    // setQualityIndex stores, so reordering changes what a stored index means.
    static const QStringList items = [] {
        QStringList out;
        for (const char *raw : {"No compression\t\t--comp 2", "Light compression\t\t--comp 5", "Moderate\t\t\t--comp 10",
                                "Optimal for speech\t\t--comp 15", "Medium\t\t\t--comp 20", "Strong\t\t\t--comp 30"})
            out.append(reformatListItem(QString::fromUtf8(raw)));
        return out;
    }();
    return items;
}

QStringList LameSettings::resampleItems()
{
    static const QStringList items = [] {
        QStringList out;
        for (const char *raw : {"No resample", "8kHz, this is gonna hurt\t\t--resample 8",
                                "11kHz, getting better but nah\t\t--resample 11",
                                "16kHz, okay for speech\t\t--resample 16", "22kHz, perfect for speech\t\t--resample 22"})
            out.append(reformatListItem(QString::fromUtf8(raw)));
        return out;
    }();
    return items;
}

QStringList LameSettings::defaultGeekLines()
{
    return {QStringLiteral("// Anything beginning with a double slash will"),
            QStringLiteral("// be considered a comment, others will be put"),
            QStringLiteral("// together in one big happy command line."), QString(), QStringLiteral("--bitwidth 8"),
            QStringLiteral("--lowpass 1000")};
}

QString LameSettings::trimLameText(const QString &text)
{
    auto trimmable = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trimmable(text.at(begin)))
        ++begin;
    while (end > begin && trimmable(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// "Moderate", three tabs, "--comp 10" becomes the name, twelve spaces and the option; the cut
// falls at 8. "No resample" has no cut and ends up with an empty option after its tab.
QString LameSettings::reformatListItem(const QString &item)
{
    QString text = item;
    text.replace(QLatin1Char('\t'), QStringLiteral("    "));
    const qsizetype cut = text.indexOf(QStringLiteral("   "));
    QString name = cut < 0 ? text : text.left(cut);
    QString option = cut < 0 ? QString() : text.mid(cut);
    // Pushed far to the right, the option stays out of sight in the list.
    return trimLameText(name) + QString(200, QLatin1Char(' ')) + QLatin1Char('\t') + trimLameText(option);
}

QString LameSettings::listItemOption(const QString &item)
{
    const qsizetype tab = item.indexOf(QLatin1Char('\t'));
    return tab < 0 ? QString() : trimLameText(item.mid(tab + 1));
}

void LameSettings::rethinkLameLine()
{
    QString line;
    if (m_easy) {
        for (const QString &option : {selectedOption(qualityItems(), m_quality),
                                      selectedOption(resampleItems(), m_resample)}) {
            if (!option.isEmpty())
                line += option + QLatin1Char(' ');
        }
    }
    if (m_geek) {
        for (const QString &raw : m_geekLines) {
            // Trimmed before the test, so an indented "//" line counts as a comment too. A blank
            // line adds just a space.
            const QString geekLine = trimLameText(raw);
            if (geekLine.startsWith(QStringLiteral("//")))
                continue;
            line += geekLine + QLatin1Char(' ');
        }
    }
    if (m_mono)
        line += QStringLiteral(" -a -mm ");
    if (m_slower)
        line += QStringLiteral(" -q -1  ");
    m_preview = trimLameText(line);
}

QString LameSettings::encoderLine()
{
    rethinkLameLine();
    return m_preview;
}

// With the default entries the line is "--comp 15 --resample 22  -a -mm": the switch text starts
// with a space of its own, so the list is --comp, 15, --resample, 22, an empty item, -a, -mm.
QStringList LameSettings::buildLameParameters()
{
    QString rest = encoderLine();
    QStringList items;
    while (!rest.isEmpty()) {
        const qsizetype space = rest.indexOf(QLatin1Char(' '));
        if (space < 0) {
            items.append(rest);
            break;
        }
        items.append(rest.left(space));
        rest = rest.mid(space + 1);
    }
    return items;
}
