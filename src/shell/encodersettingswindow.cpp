/*
 * Builds a modal dialog of fixed size over a LameSettings object and keeps the two in step. Values
 * come in through loadControls and go back through controlsToSettings; rethinkLameLine joins that
 * with composing the parameter line and showing it in the preview label. The change handlers are
 * connected before the controls are filled, so m_loading holds them back meanwhile. Showing the
 * window restores its place, and done, where accepting and rejecting meet, composes a last time
 * and stores the place.
 */
#include "shell/encodersettingswindow.h"

#include "audio/lamesettings.h"
#include "general/jsonpropstorage.h"
#include "general/text.h"
#include "shell/dialogplacement.h"
#include "shell/optionlist.h"
#include "app/startup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QPixmap>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAbstractItemView>
#include <QVBoxLayout>

// The window keeps a reference to lame and the bare placement pointer, so both must outlive it.
// build has to come before loadControls, which writes to the widgets that build makes.
EncoderSettingsWindow::EncoderSettingsWindow(LameSettings &lame, JsonPropStorage *placement, QWidget *parent)
    : QDialog(parent)
    , m_lame(lame)
    , m_placement(placement)
{
    setObjectName(QStringLiteral("LameSettingsForm"));
    setWindowTitle(QStringLiteral("Encoder settings"));
    setModal(true);
    build();
    // A dialog border: the designed size, not resizable.
    setFixedSize(designedSize);
    loadControls();
}

namespace {
// The longest item and the style's padding would set the window's least
// width (wider than a screen with some styles); the list opens wide enough.
void narrowCombo(QComboBox *box)
{
    // Makes the box ask for room for the 12 characters set next, not for its longest item.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    // Measured from the items already in the list, so narrowCombo must be called after
    // addOptionItems. With a longest item of 300 pixels the opened list is at least 324 wide,
    // however narrow the box is.
    box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 24);
}
}

void EncoderSettingsWindow::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *body = new QHBoxLayout;
    outer->addLayout(body, 1);

    // The white left column: the picture at the top, the words at the bottom.
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("leftColumn"));
    left->setFixedWidth(150);
    left->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget, so the white is not applied as a rule to the labels
    // inside it.
    left->setStyleSheet(QStringLiteral("QWidget#leftColumn { background: white; }"));
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 12);
    auto *picture = new QLabel(left);
    picture->setObjectName(QStringLiteral("leftPicture"));
    picture->setPixmap(QPixmap(shippedPath(programFolder(), QStringLiteral("pictures/encoder-column.png"))));
    picture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(picture);
    column->addStretch(1);
    auto *words = new QLabel(QStringLiteral("the mp3 converter of the free universe"), left);
    words->setObjectName(QStringLiteral("leftWords"));
    words->setWordWrap(true);
    words->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    words->setMargin(12);
    words->setStyleSheet(QStringLiteral("color: grey;"));
    column->addWidget(words);
    body->addWidget(left);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(12, 12, 12, 12);
    right->setSpacing(8); // the help button clear of the text box
    body->addLayout(right, 1);
    buildEasyWay(right);
    buildGeekWay(right);
    // Comes last because connectControls uses the controls of all three builders. The Close button
    // is handed over as an argument, as no member holds it.
    connectControls(buildBottomBar(outer));
}

void EncoderSettingsWindow::buildEasyWay(QVBoxLayout *right)
{
    m_easy = new QCheckBox(QStringLiteral(" Easy way"), this);
    m_easy->setObjectName(QStringLiteral("cbEasy"));
    m_easy->setAccessibleName(trimControl(m_easy->text()));
    right->addWidget(m_easy);
    auto *easyBox = new QFrame(this);
    easyBox->setFrameShape(QFrame::StyledPanel);
    auto *easy = new QVBoxLayout(easyBox);
    // Both lists start at one edge, after the wider of the two labels.
    auto *lists = new QGridLayout;
    lists->setColumnStretch(1, 1);
    auto *qualityLabel = new QLabel(QStringLiteral("Compression:"), easyBox);
    lists->addWidget(qualityLabel, 0, 0);
    m_quality = new OptionList(easyBox);
    m_quality->setObjectName(QStringLiteral("coQuality"));
    m_quality->addOptionItems(LameSettings::qualityItems());
    m_quality->setAccessibleName(QStringLiteral("Compression"));
    qualityLabel->setBuddy(m_quality);
    narrowCombo(m_quality);
    lists->addWidget(m_quality, 0, 1);
    auto *resampleLabel = new QLabel(QStringLiteral("Sampling:"), easyBox);
    lists->addWidget(resampleLabel, 1, 0);
    m_resample = new OptionList(easyBox);
    m_resample->setObjectName(QStringLiteral("coResample"));
    m_resample->addOptionItems(LameSettings::resampleItems());
    m_resample->setAccessibleName(QStringLiteral("Sampling"));
    resampleLabel->setBuddy(m_resample);
    narrowCombo(m_resample);
    lists->addWidget(m_resample, 1, 1);
    easy->addLayout(lists);
    m_mono = new QCheckBox(QStringLiteral("Make it mono"), easyBox);
    m_mono->setObjectName(QStringLiteral("cbMono"));
    easy->addWidget(m_mono);
    m_slower = new QCheckBox(QStringLiteral("Slower but higher quality noise shaping"), easyBox);
    m_slower->setObjectName(QStringLiteral("cbSlower"));
    easy->addWidget(m_slower);
    right->addWidget(easyBox);
}

void EncoderSettingsWindow::buildGeekWay(QVBoxLayout *right)
{
    m_geek = new QCheckBox(QStringLiteral(" Geek way"), this);
    m_geek->setObjectName(QStringLiteral("cbGeek"));
    m_geek->setAccessibleName(trimControl(m_geek->text()));
    right->addWidget(m_geek);
    m_geekText = new QPlainTextEdit(this);
    m_geekText->setObjectName(QStringLiteral("geekText"));
    m_geekText->setAccessibleName(QStringLiteral("Geek way options"));
    m_geekText->setAccessibleDescription(QStringLiteral("The encoder's options, typed as on its command line"));
    // A TAB character means nothing among the options: Tab moves on.
    m_geekText->setTabChangesFocus(true);
    m_geekText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_geekText->setStyleSheet(QStringLiteral("QPlainTextEdit { color: #00FF00; background: black; }"));
    right->addWidget(m_geekText, 1);
    m_help = new QPushButton(
        QStringLiteral("Here's some lame --longhelp if you're lost. Yeah I know but what if."), this);
    m_help->setObjectName(QStringLiteral("lamehelp"));
    // Its long caption may be cut rather than widen the window.
    m_help->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // With the Ignored policy the caption no longer sets a least width, so this gives the button
    // one.
    m_help->setMinimumWidth(120);
    // Shows the whole caption where the button has cut it.
    m_help->setToolTip(m_help->text());
    m_help->setAccessibleName(QStringLiteral("Show the encoder's long help"));
    right->addWidget(m_help);
}

QPushButton *EncoderSettingsWindow::buildBottomBar(QVBoxLayout *outer)
{
    m_bottomBar = new QWidget(this);
    m_bottomBar->setObjectName(QStringLiteral("Panel1"));
    m_bottomBar->setAttribute(Qt::WA_StyledBackground);
    m_bottomBar->setStyleSheet(QStringLiteral("QWidget#Panel1 { background: #E0E0E0; }"));
    auto *bottom = new QHBoxLayout(m_bottomBar);
    m_preview = new QLabel(m_bottomBar);
    m_preview->setObjectName(QStringLiteral("lamePreview"));
    m_preview->setWordWrap(true);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Starts hidden; a double click on the bar or on the label itself toggles it through
    // eventFilter.
    m_preview->hide();
    bottom->addWidget(m_preview, 1);
    auto *done = new QPushButton(QStringLiteral("Close"), m_bottomBar);
    done->setObjectName(QStringLiteral("bDone"));
    // While the preview is hidden this spacer takes the spare width and keeps Close at the right
    // edge. Once shown, the preview takes that width instead, having stretch 1 against 0.
    bottom->addStretch(0);
    bottom->addWidget(done);
    outer->addWidget(m_bottomBar);
    m_bottomBar->installEventFilter(this);
    // Text that can be selected makes the label handle mouse events itself, so a filter on the bar
    // alone would miss double clicks on the preview.
    m_preview->installEventFilter(this);
    return done;
}

void EncoderSettingsWindow::connectControls(QPushButton *done)
{
    // Takes no value from the signals: rethinkLameLine reads all the controls again, so one
    // handler does for check boxes, lists and text alike.
    auto changed = [this] { rethinkLameLine(); };
    connect(m_easy, &QCheckBox::toggled, this, changed);
    connect(m_geek, &QCheckBox::toggled, this, changed);
    connect(m_mono, &QCheckBox::toggled, this, changed);
    connect(m_quality, &QComboBox::currentIndexChanged, this, changed);
    connect(m_resample, &QComboBox::currentIndexChanged, this, changed);
    connect(m_geekText, &QPlainTextEdit::textChanged, this, changed);
    // No refresh of the preview here; the next composition includes it.
    connect(m_slower, &QCheckBox::toggled, this, [this] {
        if (!m_loading)
            m_lame.setSlower(m_slower->isChecked());
    });
    connect(m_help, &QPushButton::clicked, this, [this] {
        // The routine is set from outside and may be missing; calling an empty std::function would
        // throw.
        if (m_longHelp)
            m_longHelp();
    });
    // accept ends in done, which composes the line and stores the placement.
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
}

void EncoderSettingsWindow::loadControls()
{
    // Filling a control fires its change signal. Without this flag, checking m_easy would run
    // controlsToSettings while the geek text is still empty, and the stored lines would be
    // overwritten before they were read.
    m_loading = true;
    m_easy->setChecked(m_lame.easy());
    m_geek->setChecked(m_lame.geek());
    m_mono->setChecked(m_lame.mono());
    m_slower->setChecked(m_lame.slower());
    // An index past the end of the list selects nothing: with 10 items, a stored 12 becomes -1.
    // The next controlsToSettings then hands that -1 to the settings.
    m_quality->setCurrentIndex(m_lame.qualityIndex() < m_quality->count() ? m_lame.qualityIndex() : -1);
    m_resample->setCurrentIndex(m_lame.resampleIndex() < m_resample->count() ? m_lame.resampleIndex()
                                                                                     : -1);
    m_geekText->setPlainText(m_lame.geekLines().join(QLatin1Char('\n')));
    m_preview->setText(m_lame.preview());
    m_loading = false;
}

void EncoderSettingsWindow::controlsToSettings()
{
    m_lame.setEasy(m_easy->isChecked());
    m_lame.setGeek(m_geek->isChecked());
    m_lame.setMono(m_mono->isChecked());
    m_lame.setSlower(m_slower->isChecked());
    m_lame.setQualityIndex(m_quality->currentIndex());
    m_lame.setResampleIndex(m_resample->currentIndex());
    // The reverse of the join in loadControls. Blank lines are kept, and an empty box gives a list
    // holding one empty string, not an empty list.
    m_lame.setGeekLines(m_geekText->toPlainText().split(QLatin1Char('\n')));
}

void EncoderSettingsWindow::rethinkLameLine()
{
    if (m_loading)
        return;
    // The settings must have the controls' values before they compose, and the preview is read
    // only after that.
    controlsToSettings();
    m_lame.rethinkLameLine();
    m_preview->setText(m_lame.preview());
}

QString EncoderSettingsWindow::previewText() const
{
    return m_preview->text();
}

bool EncoderSettingsWindow::previewVisible() const
{
    // isHidden looks at the label's own state. isVisible would also be false whenever the window
    // itself is not on the screen.
    return !m_preview->isHidden();
}

void EncoderSettingsWindow::togglePreview()
{
    m_preview->setVisible(m_preview->isHidden());
}

bool EncoderSettingsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the event here, so a double click on the preview toggles it and does not
    // select a word.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == m_bottomBar || watched == m_preview)) {
        togglePreview();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void EncoderSettingsWindow::showEvent(QShowEvent *event)
{
    // The fixed size wins over a stored one: a kept 700 x 500 may pass the checks in
    // restoreDialogPlacement, but resize still ends at 622 x 428. In effect only the position is
    // restored.
    restoreDialogPlacement(*this, m_placement, designedSize);
    QDialog::showEvent(event);
    // Brings line and preview up to date even if the user changes nothing. The controls were
    // filled in the constructor, so a change made to LameSettings between then and now is replaced
    // by what they show.
    rethinkLameLine();
}

// Escape and the frame's close button come here through reject, so they keep the changes just as
// Close does; the result makes no difference to what is stored.
void EncoderSettingsWindow::done(int result)
{
    rethinkLameLine();
    // Must run before QDialog::done hides the window. A hidden window reports no frame margins, so
    // the corner of its inside would be stored as the frame's, and the window would reopen lower
    // by the height of its title bar.
    storeDialogPlacement(*this, m_placement);
    QDialog::done(result);
}
