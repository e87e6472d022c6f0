/*
 * Tests the localisation of TMultilangForm windows. A sample window creates one named component of
 * each kind and then calls Localise, and each test compares the texts before and after a language
 * file is applied. The language file is set through one form and read by every form created later,
 * so the fixture clears it before and after each test. The expectations pin down the file's rules:
 * keys match without regard to case, "//" in a value becomes a line break except in the window
 * caption, and "Message." keys replace or remove declared messages.
 */
#include "ui/MultilangForm.h"

#include "common/CodePage.h"
#include "support/MessageCapture.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTextFrame>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A window with one component of each localised kind.
class TSampleForm : public TMultilangForm {
public:
    // The name given to the base class selects the file section the window reads: entries under
    // [OtherForm] are never applied to it.
    explicit TSampleForm(QWidget* parent = nullptr) : TMultilangForm("SampleForm", parent)
    {
        setWindowTitle("Sample");
        lbTitle = Make<QLabel>("lbTitle", this);
        lbTitle->setText("Title");
        lbLink = Make<QLabel>("lbLink", this);
        lbLink->setText("http://example.org");
        lbItems = Make<QListWidget>("lbItems", this);
        lbItems->addItems({"one", "two"});
        cbRange = Make<QComboBox>("cbRange", this);
        cbRange->addItems({"a", "b", "c"});
        // The selection is made before Localise so that a test can check it survives the
        // replacement of the items.
        cbRange->setCurrentIndex(1);
        btStart = Make<QPushButton>("btStart", this);
        btStart->setText("Start");
        btStart->setToolTip("Starts");
        edName = Make<QLineEdit>("edName", this);
        mmNotes = Make<QPlainTextEdit>("mmNotes", this);
        acExit = Make<QAction>("acExit", this);
        acExit->setText("Exit");
        // Localise runs last, once every component exists and carries the object name its keys
        // refer to.
        Localise();
    }

    // Static, so the nested form of one test can build its components the same way; the Qt parent
    // owns each object, and the object name is what a key before its dot must match.
    template <class T, class TParent> static T* Make(const char* name, TParent* parent)
    {
        T* object = new T(parent);
        object->setObjectName(name);
        return object;
    }

    // Counts LanguageUpdated calls: it stays 0 when no language file is set and is 1 after the
    // constructor's Localise with a file.
    int Updates = 0;
    QLabel* lbTitle;
    QLabel* lbLink;
    QListWidget* lbItems;
    QComboBox* cbRange;
    QPushButton* btStart;
    QLineEdit* edName;
    QPlainTextEdit* mmNotes;
    QAction* acExit;

protected:
    // Default texts of the messages; a "Message.<name>" entry in the window's section replaces
    // them.
    void DeclareMessages() override
    {
        AddMessage("Version", "Version: ");
        // The dotted name checks that a message key is everything after the "Message." prefix,
        // dots included.
        AddMessage("ERR.AudioDeviceError", "Error opening sound device");
    }
    void LanguageUpdated() override { ++Updates; }
};

// Collects the item texts in order, so a whole list compares in one expectation.
QStringList Items(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Turns the UTF-8 literals of this source into code page 1251 bytes, so that the file written
// matches its Charset=204 line.
std::string Cp1251(const std::string& utf8)
{
    return TCodePage::Get(1251)->FromUtf8(utf8);
}

class MultilangFormTest : public testing::Test {
protected:
    // The language file is shared by all windows, so clearing it on both sides keeps one test's
    // file out of the next.
    void SetUp() override { TMultilangForm::ClearLanguageFile(); }
    void TearDown() override { TMultilangForm::ClearLanguageFile(); }

    // Makes the file the program's language file, as the main window does.
    std::string UseLanguageFile(const std::string& bytes)
    {
        const std::string file = Folder / "Localization.ini";
        WriteBytes(file, bytes);
        // A throwaway form sets the file for every form; the path is returned so a test can
        // compare it with LanguageFile().
        TSampleForm first;
        first.SetLanguageFile(file);
        return file;
    }

    TTempFolder Folder;
};

TEST_F(MultilangFormTest, WithoutLanguageFileWindowsKeepTheirTexts)
{
    TSampleForm form;
    EXPECT_EQ(form.windowTitle(), "Sample");
    EXPECT_EQ(form.lbTitle->text(), "Title");
    EXPECT_EQ(form.GetMessage("Version"), "Version: ");
    EXPECT_EQ(form.GetMessage("version"), "Version: ") << "names are case-blind";
    EXPECT_EQ(form.Updates, 0);
}

TEST_F(MultilangFormTest, Cp1251FileTranslatesTheWindow)
{
    // The key spellings differ in case from the object names ("LBITEMS.items", "cbRange.Items") to
    // show that keys are matched case-blind.
    UseLanguageFile(Cp1251("[General]\r\nCharset=204\r\n"
                           "[SampleForm]\r\n"
                           "Caption=Образец//окна\r\n"
                           "lbTitle.Caption=Привет//мир\r\n"
                           "LBITEMS.items=Один//Два//Три\r\n"
                           "cbRange.Items=Первый//Второй\r\n"
                           "btStart.Caption=Старт\r\n"
                           "btStart.Hint=Начать//занятие\r\n"
                           "edName.Text=Имя\r\n"
                           "mmNotes.Lines=строка 1//строка 2\r\n"
                           "acExit.Caption=Выход\r\n"
                           "Message.Version=\"Версия: \"\r\n"
                           "Message.ERR.AudioDeviceError=Нет//звука\r\n"
                           "[OtherForm]\r\n"
                           "lbLink.Caption=Чужой\r\n"));
    TSampleForm form;
    EXPECT_EQ(TMultilangForm::LanguageCharset(), 204);
    EXPECT_EQ(form.windowTitle(), "Образец//окна") << "no line breaks in the caption";
    EXPECT_EQ(form.lbTitle->text(), "Привет\nмир");
    EXPECT_EQ(Items(form.lbItems), QStringList({"Один", "Два", "Три"}));
    EXPECT_EQ(Items(form.cbRange), QStringList({"Первый", "Второй"}));
    EXPECT_EQ(form.cbRange->currentIndex(), 1);
    EXPECT_EQ(form.btStart->text(), "Старт");
    EXPECT_EQ(form.btStart->toolTip(), "Начать\nзанятие");
    EXPECT_EQ(form.edName->text(), "Имя");
    EXPECT_EQ(form.mmNotes->toPlainText(), "строка 1\nстрока 2");
    EXPECT_EQ(form.acExit->text(), "Выход");
    EXPECT_EQ(form.GetMessage("Version"), "Версия: ");
    EXPECT_EQ(form.GetMessage("ERR.AudioDeviceError"), "Нет\nзвука");
    EXPECT_EQ(form.lbLink->text(), "http://example.org")
        << "other windows' keys and built-in texts stay as they are";
    EXPECT_EQ(form.Updates, 1);
}

TEST_F(MultilangFormTest, EmptyValuesAreAppliedAndRemoveMessages)
{
    // No [General] section and LF line ends: the charset reads as 0, and the empty values still
    // count as values.
    UseLanguageFile("[SampleForm]\nlbTitle.Caption=\nlbItems.Items=\nMessage.Version=\n");
    TSampleForm form;
    EXPECT_EQ(TMultilangForm::LanguageCharset(), 0);
    EXPECT_EQ(form.lbTitle->text(), "");
    EXPECT_EQ(form.lbItems->count(), 0);
    EXPECT_EQ(form.GetMessage("Version"), "Message 'Version' not exist!");
    // A message the file does not mention keeps its declared default.
    EXPECT_EQ(form.GetMessage("ERR.AudioDeviceError"), "Error opening sound device");
}

// Setting the text of a text edit replaces its document's frames: the window
// must not touch them afterwards (the sanitizer build reports the freed frame;
// here the named frame must keep its text untouched and nothing else break).
TEST_F(MultilangFormTest, TextEditsThatHoldTextTakeTheirLines)
{
    // "mmFrame.Hint" names the document's root frame, which setting the text of mmRich deletes;
    // "lbTitle.Caption" comes after it to show the remaining keys are still applied.
    UseLanguageFile("[SampleForm]\nmmNotes.Lines=\nmmRich.Lines=new//text\nmmFrame.Hint=x\n"
                    "lbTitle.Caption=after\n");
    struct TEditForm : TMultilangForm {
        TEditForm() : TMultilangForm("SampleForm")
        {
            mmNotes = TSampleForm::Make<QPlainTextEdit>("mmNotes", this);
            mmNotes->setPlainText("old notes");
            mmRich = TSampleForm::Make<QTextEdit>("mmRich", this);
            mmRich->setPlainText("old\ntext");
            // A frame that a user named: it is part of the document, and
            // setting the text deletes it.
            mmRich->document()->rootFrame()->setObjectName("mmFrame");
            lbTitle = TSampleForm::Make<QLabel>("lbTitle", this);
            Localise();
        }
        QPlainTextEdit* mmNotes;
        QTextEdit* mmRich;
        QLabel* lbTitle;
    } form;
    EXPECT_EQ(form.mmNotes->toPlainText(), "");
    EXPECT_EQ(form.mmRich->toPlainText(), "new\ntext");
    EXPECT_EQ(form.lbTitle->text(), "after");
    // Applies the file again to the same window, whose editors now hold the documents that the
    // first pass created.
    form.FormLanguageUpdate(); // and once more, on the new documents
    EXPECT_EQ(form.mmRich->toPlainText(), "new\ntext");
}

TEST_F(MultilangFormTest, Utf8FileWithByteOrderMark)
{
    // The byte order mark makes the file read as UTF-8 even though it declares Charset=204.
    UseLanguageFile("\xEF\xBB\xBF[General]\r\nCharset=204\r\n[SampleForm]\r\n"
                    "lbTitle.Caption=Ελληνικά ✓\r\n");
    TSampleForm form;
    EXPECT_EQ(form.lbTitle->text(), "Ελληνικά ✓");
}

TEST_F(MultilangFormTest, WesternFileWithoutCharsetUsesCp1252)
{
    // Bytes 0xE9 and 0x80 must decode as code page 1252, the default when no charset is given.
    UseLanguageFile("[SampleForm]\r\nlbTitle.Caption=Caf\xE9 \x80\r\n");
    TSampleForm form;
    EXPECT_EQ(form.lbTitle->text(), "Café €");
}

TEST_F(MultilangFormTest, MissingFileIsReportedAndChangesNothing)
{
    const std::string file = UseLanguageFile("[SampleForm]\nlbTitle.Caption=Kept\n");
    TMessageCapture messages;
    TSampleForm form;
    // A file is already set, so the failed call must report the absent path once and keep both the
    // old file and the window's texts.
    form.SetLanguageFile(Folder / "Absent.ini");
    ASSERT_EQ(messages.Texts.size(), 1u);
    EXPECT_EQ(messages.Texts[0], "File " + (Folder / "Absent.ini") + " not found.");
    EXPECT_EQ(TMultilangForm::LanguageFile(), file);
    EXPECT_EQ(form.lbTitle->text(), "Kept");
}

TEST_F(MultilangFormTest, MessagesDeclaredTwiceOrUnknown)
{
    TSampleForm form;
    try {
        // "VERSION" differs only in case from the declared "Version", so it counts as the same
        // message.
        form.AddMessage("VERSION", "again");
        FAIL() << "a second declaration must fail";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Message 'VERSION' already exist!");
    }
    EXPECT_EQ(form.GetMessage("Nope"), "Message 'Nope' not exist!");
    // Declared defaults follow the same "//" line-break rule as file values.
    form.AddMessage("Two.Lines", "a//b");
    EXPECT_EQ(form.GetMessage("Two.Lines"), "a\nb");
}

TEST_F(MultilangFormTest, ChildWindowsLocaliseThemselves)
{
    UseLanguageFile("[SampleForm]\nlbTitle.Caption=Translated\n");
    TSampleForm parent;
    // The child localised itself in its constructor; its text is then overwritten, and the
    // parent's update must leave the child window's components alone.
    TSampleForm* child = new TSampleForm(&parent);
    child->setObjectName("ChildForm");
    child->lbTitle->setText("Child");
    parent.FormLanguageUpdate();
    EXPECT_EQ(parent.lbTitle->text(), "Translated");
    EXPECT_EQ(child->lbTitle->text(), "Child");
}

} // namespace
