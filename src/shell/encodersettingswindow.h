#pragma once
// The encoder settings window "Encoder settings": the easy way (two lists,
// two check boxes) and the geek way (free command-line text), composing the
// encoder's parameter line into LameSettings as the user changes them.

#include <QDialog>
#include <QSize>
#include <functional>

class JsonPropStorage;
class LameSettings;
class QCheckBox;
class OptionList;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

class EncoderSettingsWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr QSize designedSize{622, 428};

    // placement: the window's stored Left/Top/Width/Height/Position, may be null.
    EncoderSettingsWindow(LameSettings &lame, JsonPropStorage *placement, QWidget *parent = nullptr);

    // The long-help button's work (the window only reports the click).
    void setLongHelpRoutine(std::function<void()> routine) { m_longHelp = std::move(routine); }

    // Controls -> parameters, then the preview caption.
    void rethinkLameLine();
    QString previewText() const;
    bool previewVisible() const;
    void togglePreview();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    // The parts build puts together, top to bottom, and what their controls do.
    void buildEasyWay(QVBoxLayout *right);
    void buildGeekWay(QVBoxLayout *right);
    QPushButton *buildBottomBar(QVBoxLayout *outer);
    void connectControls(QPushButton *done);
    void loadControls();
    void controlsToSettings();

    LameSettings &m_lame;
    JsonPropStorage *m_placement;
    std::function<void()> m_longHelp;
    QCheckBox *m_easy = nullptr;
    OptionList *m_quality = nullptr;
    OptionList *m_resample = nullptr;
    QCheckBox *m_mono = nullptr;
    QCheckBox *m_slower = nullptr;
    QCheckBox *m_geek = nullptr;
    QPlainTextEdit *m_geekText = nullptr;
    QPushButton *m_help = nullptr;
    QLabel *m_preview = nullptr;
    QWidget *m_bottomBar = nullptr;
    bool m_loading = false;
};
