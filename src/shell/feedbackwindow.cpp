/*
 * Collects a rating, free text and an optional name, hands them to a FeedbackSender and waits for
 * its finished signal. submit switches the sending state on and sent switches it off; in between
 * the controls are disabled and both reject and closeEvent refuse to close the window. A delivered
 * message ends the dialog with thanks, a failed one leaves it open for another try. An event
 * filter on the window and its children handles Escape before the focused control can.
 */
#include "shell/feedbackwindow.h"

#include "app/feedbacksender.h"
#include "app/startup.h"
#include "general/prompter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {
// Display only, best first, to match the slider's top end. The nine captions stand two slider
// steps apart, so caption i belongs to the value 8 - 2 * i: the first to 8, "Meh" (i = 4) to 0,
// the last to -8.
const QStringList ratingCaptions{
    QStringLiteral("Awesome! I love it!"), QStringLiteral("I like it!"),     QStringLiteral("Yeah not bad"),
    QStringLiteral("Can live with it"),    QStringLiteral("Meh"),            QStringLiteral("Ummm not sure"),
    QStringLiteral("Nope..."),             QStringLiteral("Not impressed..."), QStringLiteral("What a piece of junk!"),
};

// The label keeps its 32 by 32 place even when the file can't be loaded, so the slider between the
// two pictures does not shift. Scaling keeps the proportions: 64 by 32 becomes 32 by 16.
QLabel *picture(const QString &file, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(32, 32);
    label->setAlignment(Qt::AlignCenter);
    const QPixmap pixmap(file);
    if (!pixmap.isNull())
        label->setPixmap(pixmap.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return label;
}
} // namespace

FeedbackWindow::FeedbackWindow(const QString &programFolder, Prompter &prompter, std::function<QString()> host,
                               QWidget *parent)
    : QDialog(parent)
    , m_prompter(prompter)
    , m_host(std::move(host))
    , m_sender(new FeedbackSender(this))
{
    setObjectName(QStringLiteral("feedbackForm"));
    setWindowTitle(QStringLiteral("Feedback"));
    resize(732, 429);
    auto *root = new QVBoxLayout(this);
    // Holds everything the user fills in, so that setSending can disable it with one call.
    m_content = new QWidget(this);
    auto *areas = new QHBoxLayout(m_content);
    areas->setContentsMargins(0, 0, 0, 0);
    areas->setSpacing(18);
    areas->addWidget(buildRating(programFolder));
    auto *divider = new QFrame(m_content);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    areas->addWidget(divider);
    areas->addWidget(buildTexts(), 1);
    root->addWidget(m_content, 1);

    auto *bottom = new QHBoxLayout;
    m_sending = new QLabel(QStringLiteral("Sending your feedback ..."), this);
    m_sending->setObjectName(QStringLiteral("sendingNote"));
    m_sending->hide();
    bottom->addWidget(m_sending);
    bottom->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("bCancel"));
    m_cancel->setMinimumHeight(34);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(m_cancel);
    m_submit = new QPushButton(QStringLiteral("Send it all to the author of Murmelbox!"), this);
    m_submit->setObjectName(QStringLiteral("bSubmit"));
    m_submit->setMinimumSize(320, 34);
    // Dialog buttons are auto-default unless told otherwise, and Enter in the name field would
    // then press one of them. Both buttons opt out, so neither sending nor cancelling happens that
    // way.
    m_submit->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    connect(m_submit, &QPushButton::clicked, this, &FeedbackWindow::submit);
    bottom->addWidget(m_submit);
    root->addLayout(bottom);

    connect(m_sender, &FeedbackSender::finished, this, &FeedbackWindow::sent);

    // The window sees the keys before its controls do.
    installEventFilter(this);
    // Covers the children that exist at this moment, nested ones included, so it has to stay after
    // all the building. A widget added later would need its own filter for Escape.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

QWidget *FeedbackWindow::buildRating(const QString &programFolder)
{
    auto *side = new QWidget(m_content);
    side->setFixedWidth(210);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("Overall experience:"), side);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *line = new QFrame(side);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);

    auto *row = new QHBoxLayout;
    auto *barColumn = new QVBoxLayout;
    barColumn->addWidget(picture(shippedPath(programFolder, QStringLiteral("pictures/feedback-happy.png")), side),
                         0, Qt::AlignHCenter);
    m_overall = new QSlider(Qt::Vertical, side);
    m_overall->setObjectName(QStringLiteral("overallExperience"));
    m_overall->setRange(-8, 8); // the best end at the top
    m_overall->setValue(0);
    m_overall->setTickPosition(QSlider::TicksBothSides);
    m_overall->setTickInterval(2);
    // A page step moves by one caption, while a single step of 1 also reaches the odd values
    // between two captions.
    m_overall->setPageStep(2);
    barColumn->addWidget(m_overall, 1, Qt::AlignHCenter);
    barColumn->addWidget(picture(shippedPath(programFolder, QStringLiteral("pictures/feedback-unhappy.png")), side),
                         0, Qt::AlignHCenter);
    row->addLayout(barColumn);

    auto *captions = new QVBoxLayout;
    // The space above and below roughly equals the pictures' height at the slider's ends, which
    // lines the captions up with the slider itself.
    captions->setContentsMargins(0, 30, 0, 30);
    for (qsizetype i = 0; i < ratingCaptions.size(); ++i) {
        // Stretches go between captions and not outside them: nine labels get eight equal gaps,
        // with the first at the top and the last at the bottom.
        if (i > 0)
            captions->addStretch(1);
        captions->addWidget(new QLabel(ratingCaptions.at(i), side));
    }
    row->addLayout(captions, 1);
    column->addLayout(row, 1);
    return side;
}

QWidget *FeedbackWindow::buildTexts()
{
    auto *side = new QWidget(m_content);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("Tell me about it!"), side);
    QFont titleFont = title->font();
    titleFont.setPixelSize(23);
    title->setFont(titleFont);
    column->addWidget(title);
    auto *paragraph = new QLabel(
        QStringLiteral("You can't imagine how much we programmers learn from feedback!  It's how we get to know the real "
                       "needs of customers; reading books about it won't do the trick.  Users know exactly what they "
                       "like and what they don't.  No rocket science.  So yes, I'm listening!  I won't react to all "
                       "suggestions and I won't implement everything on everyone's mind - but good ones get into the "
                       "next version."),
        side);
    paragraph->setWordWrap(true);
    column->addWidget(paragraph);
    column->addSpacing(6);
    column->addWidget(new QLabel(QStringLiteral("So, if you have any thoughts, just feel free:"), side));
    m_thoughts = new QPlainTextEdit(side);
    m_thoughts->setObjectName(QStringLiteral("thoughts"));
    // Tab leaves the text for the next control instead of inserting a tab character.
    m_thoughts->setTabChangesFocus(true);
    column->addWidget(m_thoughts, 1);

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Your name (optional)"), side));
    m_senderName = new QLineEdit(side);
    m_senderName->setObjectName(QStringLiteral("senderName"));
    m_senderName->setAlignment(Qt::AlignCenter);
    QFont script(QStringLiteral("Z003"));
    // Families are tried in this order, and the first one installed is used; the cursive hint
    // helps the font matching when none is found.
    script.setFamilies({QStringLiteral("Z003"), QStringLiteral("URW Chancery L"), QStringLiteral("TeX Gyre Chorus"),
                        QStringLiteral("Comic Sans MS"), QStringLiteral("serif")});
    script.setStyleHint(QFont::Cursive);
    script.setItalic(true);
    script.setPixelSize(22);
    m_senderName->setFont(script);
    nameRow->addWidget(m_senderName, 1);
    column->addLayout(nameRow);
    return side;
}

// Runs at each opening. The window's owner may keep it between openings, so the cursor returns to
// the text box whichever control had the focus last.
void FeedbackWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Ready to write in.
    m_thoughts->setFocus();
}

bool FeedbackWindow::isSending() const
{
    // The sender's own state is the one source; the window keeps no second flag that could
    // disagree with it.
    return m_sender->isBusy();
}

// Calls must come in pairs, on then off: override cursors form a stack, and an extra "on" would
// leave the busy cursor behind for the whole application. The check in submit and the single "off"
// in sent keep the pairing.
void FeedbackWindow::setSending(bool on)
{
    m_content->setEnabled(!on);
    m_submit->setEnabled(!on);
    m_cancel->setEnabled(!on);
    m_sending->setVisible(on);
    if (on)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void FeedbackWindow::submit()
{
    // submit is public and can be called without the button, whose disabled state would otherwise
    // be the only bar to a second send.
    if (isSending())
        return;
    // Comes before send, so that a result reported from within send would still find the state on
    // and switch it off last.
    setSending(true);
    // The host is asked at each send. An unset function counts as an empty host, because calling
    // it would throw.
    m_sender->send(m_host ? m_host() : QString(), m_senderName->text(), m_overall->value(),
                   m_thoughts->toPlainText());
}

void FeedbackWindow::sent(bool delivered, const QString &error)
{
    // Done first in both outcomes, so that the message that follows appears without the busy
    // cursor and the controls are usable again.
    setSending(false);
    if (!delivered) {
        // The window stays, with everything the user wrote, for another try.
        m_prompter.showError(QStringLiteral("Your feedback could not be sent:|") + error
                             + QStringLiteral("||Your texts are kept here; please try again later."));
        return;
    }
    // The thanks appear with the window already gone; accept then gives the dialog its result. The
    // texts are not cleared here.
    hide();
    m_prompter.showInfo(FeedbackText::thanks);
    accept();
}

// Cancel and Escape come through here, and so does the frame's close button by way of the base
// closeEvent. While a send is running it does nothing, so the window stays to receive the result.
void FeedbackWindow::reject()
{
    if (!isSending())
        QDialog::reject();
}

void FeedbackWindow::closeEvent(QCloseEvent *event)
{
    if (isSending()) {
        // An ignored close event leaves the window open.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool FeedbackWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Escape is consumed either way, so the dialog's own handling never sees it. Only the thoughts
    // box is asked: a single blank there keeps the window open, while a name or a moved slider
    // does not.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Esc never throws away what the user wrote.
        if (m_thoughts->toPlainText().isEmpty())
            reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
