/*
 * Moves encoder settings between a LameSettings object and the stored entries of its window. The
 * default of each entry comes from a LameSettings built once here, so defaults have a single
 * source. loadLameSettings() and storeLameSettings() mirror each other: a parameter left out of
 * either would not survive being stored and loaded again.
 */
#include "app/lamesettingsstore.h"

#include "audio/lamesettings.h"

namespace {
const LameSettings &designed()
{
    // Built on the first call, which the entries below make while they are being initialised.
    // rethinkLameLine() runs first, so the defaults are read from the object as that call leaves
    // it.
    static const LameSettings lame = [] {
        LameSettings l;
        l.rethinkLameLine();
        return l;
    }();
    return lame;
}
}

namespace LameEntry {
// These are set up at program start, and C++ fixes no order between source files for that: the
// initialiser of a global elsewhere must not read them.
const StoredEntry easy = flagEntry(QStringLiteral("cbEasy.Checked"), designed().easy());
const StoredEntry geek = flagEntry(QStringLiteral("cbGeek.Checked"), designed().geek());
const StoredEntry mono = flagEntry(QStringLiteral("cbMono.Checked"), designed().mono());
const StoredEntry slower = flagEntry(QStringLiteral("cbSlower.Checked"), designed().slower());
const StoredEntry quality = integerEntry(QStringLiteral("coQuality.ItemIndex"), designed().qualityIndex());
const StoredEntry geekText = linesEntry(QStringLiteral("geekText.Lines"), designed().geekLines());
const StoredEntry preview = textEntry(QStringLiteral("lamePreview.Caption"), designed().preview());
const StoredEntry resample = integerEntry(QStringLiteral("coResample.ItemIndex"), designed().resampleIndex());
} // namespace LameEntry

QList<StoredEntry> lameSettingsEntries()
{
    using namespace LameEntry;
    // Eight encoder entries and five for the window's placement; the two functions below transfer
    // only the eight.
    return {
        easy,
        geek,
        mono,
        slower,
        quality,
        geekText,
        DialogEntry::height(428),
        preview,
        DialogEntry::left,
        DialogEntry::position,
        DialogEntry::top,
        DialogEntry::width(622),
        resample,
    };
}

void loadLameSettings(const JsonPropStorage &s, LameSettings &lame)
{
    lame.setEasy(s.flag(LameEntry::easy));
    lame.setGeek(s.flag(LameEntry::geek));
    lame.setMono(s.flag(LameEntry::mono));
    lame.setSlower(s.flag(LameEntry::slower));
    lame.setQualityIndex(s.integer(LameEntry::quality));
    lame.setResampleIndex(s.integer(LameEntry::resample));
    lame.setGeekLines(s.lines(LameEntry::geekText));
    // Comes after the other setters, so the stored preview text is the last thing applied.
    lame.setPreview(s.text(LameEntry::preview));
}

void storeLameSettings(const LameSettings &lame, JsonPropStorage &s)
{
    s.setValue(LameEntry::easy, lame.easy());
    s.setValue(LameEntry::geek, lame.geek());
    s.setValue(LameEntry::mono, lame.mono());
    s.setValue(LameEntry::slower, lame.slower());
    s.setValue(LameEntry::quality, lame.qualityIndex());
    s.setValue(LameEntry::resample, lame.resampleIndex());
    s.setValue(LameEntry::geekText, lame.geekLines());
    s.setValue(LameEntry::preview, lame.preview());
}
