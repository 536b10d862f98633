/*
 * Connects the rows of hotkey texts with main window actions. Applying the settings takes one of
 * two ways: a backend that assigns keys itself is offered the rows as named actions and later
 * reports the keys it gave; otherwise the texts are registered one by one and the result is kept
 * per row. Key presses and named activations both end in m_runAction. Rows count from 1, the
 * arrays behind them from 0.
 */
#include "app/hotkeydispatch.h"

HotkeyDispatch::HotkeyDispatch(HotkeyBackend &backend, std::function<void(const QString &)> runAction,
                               QObject *parent)
    : QObject(parent)
    , m_registry(backend)
    , m_runAction(std::move(runAction))
{
    connect(&backend, &HotkeyBackend::pressed, this, &HotkeyDispatch::hotkeyPressed);
    connect(&backend, &HotkeyBackend::actionActivated, this, &HotkeyDispatch::actionActivated);
    // The known flag tells an answer without keys from no answer yet: rowProblem() reports the
    // first and stays silent on the second.
    connect(&backend, &HotkeyBackend::assignedKeysChanged, this, [this](const QHash<QString, QString> &keys) {
        m_assigned = keys;
        m_assignedKnown = true;
    });
}

bool HotkeyDispatch::desktopAssignsKeys() const
{
    return m_registry.backend().assignsKeys();
}

QString HotkeyDispatch::assignedKeys(int row) const
{
    return m_assigned.value(hotkeyRowAction(row));
}

void HotkeyDispatch::actionActivated(const QString &id)
{
    // An id that belongs to no row runs nothing.
    for (int row = 1; row <= hotkeyRowCount; ++row)
        if (id == hotkeyRowAction(row))
            m_runAction(id);
}

void HotkeyDispatch::unregisterHotkeys()
{
    m_registry.unregisterAllHotkeys();
}

void HotkeyDispatch::applyHotkeySettings(const std::array<QString, hotkeyRowCount> &texts)
{
    // Old registrations go first, so a combination that is kept or moved to another row does not
    // meet its own earlier self.
    unregisterHotkeys();
    m_texts = texts;
    HotkeyBackend &backend = m_registry.backend();
    if (backend.assignsKeys()) {
        // Every command is offered, also one without a wish: the user may
        // give it keys in the desktop's settings.
        QList<ShortcutAction> actions;
        for (int row = 1; row <= hotkeyRowCount; ++row) {
            // A result left from direct registration would say nothing about keys the desktop
            // hands out.
            m_results[std::size_t(row - 1)] = std::nullopt;
            const QString &wish = texts[std::size_t(row - 1)];
            actions << ShortcutAction{hotkeyRowAction(row), hotkeyRowCaption(row), parseHotkey(wish)};
        }
        // Cleared before binding, so that an answer arriving during bindActions() is not marked
        // unknown afterwards.
        m_assignedKnown = false;
        backend.bindActions(actions);
        return;
    }
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        const int number = m_registry.addHotkey(m_texts[i]);
        // A number of 0 means there is no registration to look up; the row then has no result and
        // rowProblem() has nothing to tell.
        m_results[i] = number ? std::optional(m_registry.registration(number).result) : std::nullopt;
    }
}

void HotkeyDispatch::hotkeyPressed(HotkeyCode code)
{
    const QString text = formatHotkeyCode(code);
    // Rows without a key hold an empty text, so an empty text here would match them and run their
    // commands.
    if (text.isEmpty())
        return;
    // Each row on its own: a repeated combination runs both commands.
    for (int row = 1; row <= hotkeyRowCount; ++row)
        if (text == m_texts[std::size_t(row - 1)])
            m_runAction(hotkeyRowAction(row));
}

QString HotkeyDispatch::rowProblem(int row) const
{
    if (desktopAssignsKeys()) {
        // The desktop decides: say what it gave rather than what was wished.
        if (!m_assignedKnown)
            return {};
        const QString keys = assignedKeys(row);
        return keys.isEmpty() ? QStringLiteral("the desktop has given it no keys yet.")
                              : QStringLiteral("the desktop gives it %1.").arg(keys);
    }
    const std::optional<GrabResult> result = m_results[std::size_t(row - 1)];
    if (!result)
        return {};
    const QString keys = displayHotkey(m_texts[std::size_t(row - 1)]);
    switch (*result) {
    case GrabResult::Grabbed:
        return {};
    case GrabResult::Refused:
        return QStringLiteral("%1 is taken by another program.").arg(keys);
    case GrabResult::Repeated: {
        // Finds the earliest row with the same text: with rows 1 and 3 alike, row 3 stops at first
        // = 1 and names "Show/hide main window".
        int first = 1;
        while (first < row && m_texts[std::size_t(first - 1)] != m_texts[std::size_t(row - 1)])
            ++first;
        return QStringLiteral("%1 is also set for \"%2\": one press runs both.").arg(keys, hotkeyRowCaption(first));
    }
    case GrabResult::NoSuchKey:
        return QStringLiteral("%1: this keyboard has no such key.").arg(keys);
    case GrabResult::Unavailable:
        return QStringLiteral("%1 does not work: global hotkeys need an X11 display.").arg(keys);
    }
    return {};
}

QString HotkeyDispatch::problemNotice() const
{
    QStringList problems;
    for (int row = 1; row <= hotkeyRowCount; ++row) {
        const QString problem = rowProblem(row);
        if (!problem.isEmpty())
            problems << QStringLiteral("Hotkey \"%1\": %2").arg(hotkeyRowCaption(row), problem);
    }
    return problems.join(QStringLiteral("  "));
}
