/*
 * Runs a modal dialog over one user's session settings and the interface language. The constructor
 * shows the stored settings and language, then snapshots what the controls show. On OK, only
 * values changed from that snapshot replace the stored ones in the write. A new language choice
 * updates the user's "Localization.ini" and picks the language file again for windows made later.
 */
#include "shell/SettingsForm.h"

#include "common/Messages.h"
#include "persistence/User.h"
#include "session/KXTaskVisualizer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int FieldWidth = 220;  // the lists and boxes on the right
constexpr int MinimumTempo = 10; // the session's tempo keys stop there
constexpr int MaximumTempo = 999;
constexpr int MaximumHintDelay = 10000;

// The translations by the name their speakers give them.
QString NativeName(const std::string& language)
{
    // Only Russian gets a native name here; any other translation shows the name it is shipped
    // under, e.g. "English".
    if (language == "Russian")
        return QStringLiteral("Русский");
    return QString::fromStdString(language);
}

template <class T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TSettingsForm::TSettingsForm(TUser& user, QWidget* owner, TLanguageFolders folders)
    : TMultilangForm(QStringLiteral("SettingsForm"), owner), User(user), Folders(std::move(folders))
{
    CreateComponents();
    Localise();
    Stored = TSessionSettings::Read(User.Options());
    StoredLanguage = UserLanguage(Folders);
    ShowSettings(Stored);
    FillLanguages();
    // Displayed is taken after the controls are set, so it holds what they could show within their
    // ranges rather than Stored; Shown compares against it.
    Displayed = FromControls();
    UpdateEnabled();
}

TSettingsForm::~TSettingsForm() = default;

bool TSettingsForm::ShowFor(QWidget* owner, TUser& user)
{
    TSettingsForm form(user, owner);
    // True only when the dialog closed through OK, which calls accept.
    return form.exec() == QDialog::Accepted;
}

void TSettingsForm::CreateComponents()
{
    setWindowTitle(QStringLiteral("Settings"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Adds a titled group box to the column, stores it through the reference and returns the form
    // layout inside it.
    const auto group = [&](QGroupBox*& box, const char* name, const char* title) {
        box = Named(new QGroupBox(QString::fromLatin1(title), this), name);
        layout->addWidget(box);
        return new QFormLayout(box);
    };
    const auto label = [this](QLabel*& field, const char* name, const char* text) {
        field = Named(new QLabel(QString::fromLatin1(text), this), name);
        return field;
    };

    QFormLayout* sound = group(gbSound, "gbSound", "Sound");
    cbSound = Named(new QCheckBox(QStringLiteral("Play sounds"), gbSound), "cbSound");
    sound->addRow(cbSound);
    tbVolume = Named(new QSlider(Qt::Horizontal, gbSound), "tbVolume");
    tbVolume->setRange(0, 100);
    tbVolume->setPageStep(10);
    sound->addRow(label(lbVolume, "lbVolume", "Volume:"), tbVolume);
    connect(cbSound, &QCheckBox::toggled, this, &TSettingsForm::UpdateEnabled);

    QFormLayout* hint = group(gbHint, "gbHint", "Next-key hint");
    cbHint = Named(new QComboBox(gbHint), "cbHint");
    // The index is the stored hint value: 0 off, 1 at once, 2 after the delay; UpdateEnabled
    // relies on index 2.
    cbHint->addItems(
        {QStringLiteral("Off"), QStringLiteral("At once"), QStringLiteral("After the delay")});
    hint->addRow(label(lbHint, "lbHint", "Show the next key:"), cbHint);
    seHintDelay = Named(new QSpinBox(gbHint), "seHintDelay");
    seHintDelay->setRange(0, MaximumHintDelay);
    seHintDelay->setSingleStep(100);
    hint->addRow(label(lbHintDelay, "lbHintDelay", "Delay (ms):"), seHintDelay);
    connect(cbHint, &QComboBox::currentIndexChanged, this, &TSettingsForm::UpdateEnabled);

    QFormLayout* task = group(gbTask, "gbTask", "Task");
    cbFontName = Named(new QComboBox(gbTask), "cbFontName");
    cbFontName->setEditable(true);
    // A typed family that is not in the list stays as the current text without becoming an entry;
    // FromControls reads that text.
    cbFontName->setInsertPolicy(QComboBox::NoInsert);
    cbFontName->addItems(QFontDatabase::families());
    cbFontName->setMinimumWidth(FieldWidth);
    task->addRow(label(lbFontName, "lbFontName", "Font:"), cbFontName);
    seFontHeight = Named(new QSpinBox(gbTask), "seFontHeight");
    seFontHeight->setRange(6, TKXTaskVisualizer::MaxFontHeight);
    task->addRow(label(lbFontHeight, "lbFontHeight", "Size (pixels):"), seFontHeight);

    QFormLayout* metronome = group(gbMetronome, "gbMetronome", "Metronome");
    seTempo = Named(new QSpinBox(gbMetronome), "seTempo");
    seTempo->setRange(MinimumTempo, MaximumTempo);
    metronome->addRow(label(lbTempo, "lbTempo", "Beats per minute:"), seTempo);

    QFormLayout* language = group(gbLanguage, "gbLanguage", "Interface language");
    cbLanguage = Named(new QComboBox(gbLanguage), "cbLanguage");
    language->addRow(cbLanguage);
    lbLanguageNote = label(lbLanguageNote, "lbLanguageNote",
                           "Windows opened from now on show the new language.");
    lbLanguageNote->setWordWrap(true);
    language->addRow(lbLanguageNote);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btOK = Named(new QPushButton(QStringLiteral("OK"), this), "btOK");
    btOK->setDefault(true);
    btCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btCancel");
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    layout->addLayout(buttons);
    connect(btOK, &QPushButton::clicked, this, &TSettingsForm::acOKExecute);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSettingsForm::DeclareMessages()
{
    // FillLanguages fills %1 with the desktop language's native name, e.g. "Desktop language
    // (Русский)".
    AddMessage(QStringLiteral("DesktopLanguage"), QStringLiteral("Desktop language (%1)"));
    AddMessage(QStringLiteral("OwnLanguageFile"), QStringLiteral("Own file (Localization.ini)"));
}

void TSettingsForm::LanguageUpdated()
{
    // An empty list means the constructor has not reached FillLanguages yet; later, a refill gives
    // the entries the current texts and keeps the user's pick.
    if (cbLanguage->count() > 0)
        FillLanguages();
}

void TSettingsForm::ShowSettings(const TSessionSettings& settings)
{
    cbSound->setChecked(settings.Sound);
    tbVolume->setValue(settings.Volume);
    // A stored value outside the list shows no entry, and stays as it is
    // unless the user picks one.
    cbHint->setCurrentIndex(settings.Hint >= 0 && settings.Hint < cbHint->count() ? settings.Hint
                                                                                  : -1);
    seHintDelay->setValue(settings.HintDelay);
    cbFontName->setCurrentText(QString::fromStdString(settings.FontName));
    // A negative stored height shows as its size, e.g. -14 as 14; Shown keeps -14 unless the box
    // is changed.
    seFontHeight->setValue(std::abs(settings.FontHeight));
    seTempo->setValue(settings.Tempo);
}

void TSettingsForm::FillLanguages()
{
    // The first fill selects the stored language; a refill keeps the entry the user picked but has
    // not yet saved.
    const QString chosen = cbLanguage->count() > 0 ? cbLanguage->currentData().toString()
                                                   : QString::fromStdString(StoredLanguage);
    const QSignalBlocker quiet(cbLanguage);
    cbLanguage->clear();
    // This entry's data is empty, the same as UserLanguage's answer when the user has no file, so
    // choosing it lets the desktop decide.
    cbLanguage->addItem(
        GetMessage(QStringLiteral("DesktopLanguage")).arg(NativeName(DesktopLanguage())),
        QString());
    for (const std::string& language : ShippedLanguages(Folders.Program))
        cbLanguage->addItem(NativeName(language), QString::fromStdString(language));
    // The own-file entry appears only when the user's file is not a copy of a shipped translation,
    // so that choice can stay selected.
    if (StoredLanguage == OwnLanguageFile)
        cbLanguage->addItem(GetMessage(QStringLiteral("OwnLanguageFile")),
                            QString::fromLatin1(OwnLanguageFile));
    // findData gives -1 when the choice is not in the list, e.g. a stored translation whose file
    // is gone from the program folder; the desktop entry at 0 is then selected.
    cbLanguage->setCurrentIndex(std::max(0, cbLanguage->findData(chosen)));
}

void TSettingsForm::UpdateEnabled()
{
    tbVolume->setEnabled(cbSound->isChecked());
    seHintDelay->setEnabled(cbHint->currentIndex() == 2);
}

TSessionSettings TSettingsForm::FromControls() const
{
    TSessionSettings settings;
    settings.Sound = cbSound->isChecked();
    settings.Volume = tbVolume->value();
    settings.Hint = cbHint->currentIndex();
    settings.HintDelay = seHintDelay->value();
    // Surrounding spaces are dropped; a name left empty is then not taken by Shown.
    settings.FontName = cbFontName->currentText().trimmed().toStdString();
    settings.FontHeight = seFontHeight->value();
    settings.Tempo = seTempo->value();
    return settings;
}

TSessionSettings TSettingsForm::Shown() const
{
    // What the user did not touch keeps its stored value, even where the
    // control could not show it (a tempo of 5, a negative font height).
    const TSessionSettings now = FromControls();
    TSessionSettings shown = Stored;
    // A value is taken from the controls only when it differs from Displayed: with a stored tempo
    // of 5 the box shows 10 and Displayed.Tempo is 10, so an untouched box keeps 5, while setting
    // 12 writes 12.
    const auto take = [](auto& value, const auto& control, const auto& before) {
        if (control != before)
            value = control;
    };
    take(shown.Sound, now.Sound, Displayed.Sound);
    take(shown.Volume, now.Volume, Displayed.Volume);
    take(shown.Hint, now.Hint, Displayed.Hint);
    take(shown.HintDelay, now.HintDelay, Displayed.HintDelay);
    if (!now.FontName.empty())
        take(shown.FontName, now.FontName, Displayed.FontName);
    take(shown.FontHeight, now.FontHeight, Displayed.FontHeight);
    take(shown.Tempo, now.Tempo, Displayed.Tempo);
    return shown;
}

std::string TSettingsForm::ChosenLanguage() const
{
    return cbLanguage->currentData().toString().toStdString();
}

void TSettingsForm::acOKExecute()
{
    // A write failure is reported with the options file's name, but the language step still runs
    // and the dialog still closes.
    Shown().Write(User.Options(), Stored);
    if (!User.Options().GetLastError().empty())
        ShowMessage(User.Options().GetLastError() + ": " + User.Options().GetFileName());

    const std::string language = ChosenLanguage();
    // Nothing is written when the choice is unchanged, or when it is the own file, which stays as
    // it is.
    if (language != StoredLanguage && language != OwnLanguageFile) {
        std::string error;
        // A failed write or removal is reported, and the language file is still chosen again from
        // whatever is on disk now.
        if (!SetUserLanguage(Folders, language, error))
            ShowMessage(error);
        // Every window made from now on takes the new file.
        const std::string file = ChooseLanguageFile(Folders, DesktopLanguage());
        // With no language file anywhere, the windows keep their built-in texts.
        if (file.empty())
            ClearLanguageFile();
        else
            SetLanguageFile(file);
    }
    accept();
}
