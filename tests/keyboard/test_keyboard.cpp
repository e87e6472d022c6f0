#include "support/KeyDriver.h"
#include "support/ManualHintTimer.h"
#include "support/RepaintSpy.h"

#include "keyboard/KXKeyboard.h"
#include "platform/KeyboardHook.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using TSpyKeyboard = TRepaintSpy<TKXKeyboard>;

struct TKeyEvent {
    int ScanCode;
    int VirtualKey;
    int Character;
    bool Down;
    TKXKeyboard::TTypedKey Typed; // as the keyboard had it when OnKey ran
};

// A window with the keyboard above a focused line edit; the keyboard is
// enabled and shown, OnKey records and answers with Pass.
class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(Window.get());
        Keyboard = new TSpyKeyboard(Window.get());
        Keyboard->setObjectName("Keyboard");
        Edit = new QLineEdit;
        layout->addWidget(Keyboard);
        layout->addWidget(Edit);
        Keyboard->Enabled = true;
        Keyboard->show();
        Keyboard->OnKey = [this](std::uint32_t, int sc, int vk, std::uint8_t ch, bool down) {
            Events.push_back({sc, vk, ch, down, Keyboard->Typed()});
            return Pass;
        };
        Window->show();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        Edit->setFocus();
        Keys = std::make_unique<TKeyDriver>(Window->windowHandle());
        SetCapsLock(false);
        Settle();
    }
    void TearDown() override
    {
        Keys.reset();
        Window.reset();
    }

    // Lets pending repaints happen and forgets them.
    void Settle()
    {
        QApplication::processEvents();
        Keyboard->Painted.clear();
        Events.clear();
    }
    void SetCapsLock(bool on)
    {
        if (IsCapsLockOn() != on)
            Keys->Tap(58);
        ASSERT_EQ(IsCapsLockOn(), on);
    }
    const TKXKeyboardButton& Key(int scanCode) const { return *Keyboard->FindButton(scanCode); }
    // Loads the layout of dead keys and AltGr characters below.
    void LoadDeadKeyLayout();
    QRegion PaintedRegion() const { return Keyboard->PaintedRegion(); }
    QImage Picture() const { return Keyboard->grab().toImage(); }

    std::unique_ptr<QWidget> Window;
    TSpyKeyboard* Keyboard = nullptr;
    QLineEdit* Edit = nullptr;
    std::unique_ptr<TKeyDriver> Keys;
    std::vector<TKeyEvent> Events;
    bool Pass = true;
};

TEST_F(KeyboardTest, CapsLockAndShiftOnLetterAndSignKeys)
{
    struct TRow {
        bool Caps;
        bool Shift;
        int ScanCode;
        int Character;
    };
    const TRow rows[] = {
        {false, false, 30, 'a'}, {false, true, 30, 'A'}, {true, false, 30, 'A'},
        {true, true, 30, 'a'},   {false, false, 2, '1'}, {false, true, 2, '!'},
        {true, false, 2, '1'},   {true, true, 2, '!'},   {true, false, 57, ' '},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(std::string("caps ") + (row.Caps ? "on" : "off") + ", shift " +
                     (row.Shift ? "held" : "up") + ", key " + std::to_string(row.ScanCode));
        SetCapsLock(row.Caps);
        if (row.Shift)
            Keys->Press(54);
        Events.clear();
        Keys->Press(row.ScanCode);
        // The key shows the character it types.
        EXPECT_TRUE(Key(row.ScanCode).DrawnPressed);
        if (Key(row.ScanCode).Caption.empty()) {
            EXPECT_EQ(Key(row.ScanCode).GetText(), std::string(1, char(row.Character)));
        }
        Keys->Release(row.ScanCode);
        if (row.Shift)
            Keys->Release(54);
        ASSERT_GE(Events.size(), 2u);
        EXPECT_EQ(Events[0].ScanCode, row.ScanCode);
        EXPECT_EQ(Events[0].Character, row.Character);
        EXPECT_TRUE(Events[0].Down);
        EXPECT_EQ(Events[1].Character, row.Character);
        EXPECT_FALSE(Events[1].Down);
    }
    SetCapsLock(false);
}

TEST_F(KeyboardTest, ShiftShowsShiftedCaptionsOnEveryKey)
{
    Keys->Press(42);
    EXPECT_EQ(Key(30).GetText(), "A");
    EXPECT_EQ(Key(2).GetText(), "!");
    EXPECT_EQ(Key(40).GetText(), "\"");
    Keys->Release(42);
    EXPECT_EQ(Key(30).GetText(), "a");
    SetCapsLock(true);
    EXPECT_EQ(Key(30).GetText(), "A");
    EXPECT_EQ(Key(2).GetText(), "1");
    SetCapsLock(false);
}

TEST_F(KeyboardTest, KeysWithoutCharacterReachOnKeyWithZero)
{
    struct TRow {
        int ScanCode;
        int VirtualKey;
    };
    for (const TRow& row : {TRow{42, 160}, TRow{-29, 163}, TRow{15, 9}, TRow{28, 13}, TRow{59, 112},
                            TRow{-72, 38}, TRow{1, 27}, TRow{-91, 91}}) {
        SCOPED_TRACE(row.ScanCode);
        Events.clear();
        Keys->Tap(row.ScanCode);
        ASSERT_EQ(Events.size(), 2u);
        EXPECT_EQ(Events[0].ScanCode, row.ScanCode);
        EXPECT_EQ(Events[0].VirtualKey, row.VirtualKey);
        EXPECT_EQ(Events[0].Character, 0);
        EXPECT_TRUE(Events[0].Down);
        EXPECT_FALSE(Events[1].Down);
    }
}

// A key of a layout with AltGr characters and dead keys: ^ and, with Shift,
// the diaeresis are dead; with AltGr the key types [. AltGr and e type the
// euro sign (byte 0x80 of code page 1252).
const char* const DeadKeyLayout = R"(<keyboard><buttons>
<b sc="26" value="^" shiftvalue="&#168;" altgrvalue="[" dead="value shiftvalue"/>
<b sc="18" type="letter" value="e" shiftvalue="E" altgrvalue="&#8364;"/>
</buttons><deadkeys>
<d char="^" compose="e&#234; E&#202;"/><d char="&#168;" compose="e&#235;"/>
</deadkeys></keyboard>)";

void KeyboardTest::LoadDeadKeyLayout()
{
    QTemporaryDir folder;
    const QString name = folder.filePath("dead.Layout");
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(DeadKeyLayout);
    }
    ASSERT_TRUE(Keyboard->LoadLayout(name.toStdString())) << Keyboard->ErrorText();
}

TEST_F(KeyboardTest, DeadKeysAndAltGrTypeWhatTheLayoutComposes)
{
    // A layout without AltGr characters (the built-in one): right Alt changes
    // no key's character.
    Keys->Press(-56);
    Keys->Tap(18);
    Keys->Release(-56);
    ASSERT_EQ(Events.size(), 4u);
    EXPECT_EQ(Events[1].Character, 'e');

    ASSERT_NO_FATAL_FAILURE(LoadDeadKeyLayout());

    struct TStroke {
        int ScanCode;
        bool Shift = false;
        bool AltGr = false;
    };
    struct TRow {
        const char* Name;
        std::vector<TStroke> Strokes;
        std::string Typed; // each press's accent and character, in order
    };
    const TRow rows[] = {
        {"^ then e", {{26}, {18}}, "\xEA"},
        {"^ then Shift and e", {{26}, {18, true}}, "\xCA"},
        {"Shift and ^ then e", {{26, true}, {18}}, "\xEB"},
        {"^ then space: the accent", {{26}, {57}}, "^"},
        {"^ then a key it does not compose with: both", {{26}, {30}}, "^a"},
        {"Shift and ^ then a: both",
         {{26, true}, {30}},
         "\xA8"
         "a"},
        {"^ twice: both", {{26}, {26}}, "^^"},
        {"^ then Enter drops it", {{26}, {28}, {18}}, "e"},
        {"AltGr and e", {{18, false, true}}, "\x80"},
        {"AltGr on the dead key's key: not dead there", {{26, false, true}, {18}}, "[e"},
        {"AltGr and a key without AltGr characters: nothing", {{30, false, true}}, ""},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Events.clear();
        for (const TStroke& stroke : row.Strokes) {
            if (stroke.Shift)
                Keys->Press(42);
            if (stroke.AltGr)
                Keys->Press(-56);
            Keys->Tap(stroke.ScanCode);
            if (stroke.AltGr)
                Keys->Release(-56);
            if (stroke.Shift)
                Keys->Release(42);
        }
        std::string typed;
        for (const TKeyEvent& e : Events) {
            if (!e.Down)
                continue;
            if (e.Typed.Accent)
                typed += char(e.Typed.Accent);
            if (e.Character)
                typed += char(e.Character);
            // A dead key's press is a typing key that types nothing.
            EXPECT_EQ(e.Typed.DeadWaiting, e.ScanCode == 26 && e.Character == 0);
        }
        EXPECT_EQ(typed, row.Typed);
        EXPECT_EQ(Keyboard->WaitingDeadChar(), 0);
    }
}

TEST_F(KeyboardTest, DeadKeyIsDrawnHeldUntilTheNextKey)
{
    ASSERT_NO_FATAL_FAILURE(LoadDeadKeyLayout());
    Settle();
    const QImage up = Picture();
    // Held, its automatic repeats type nothing more; released, it is still
    // drawn down while it waits.
    Keys->Press(26);
    Keys->Press(26);
    Keys->Release(26);
    EXPECT_FALSE(Key(26).Pressed);
    EXPECT_TRUE(Key(26).DrawnDown());
    EXPECT_EQ(Keyboard->WaitingDeadChar(), '^');
    ASSERT_EQ(Events.size(), 3u);
    EXPECT_TRUE(Events[1].Typed.DeadWaiting);
    EXPECT_EQ(Events[1].Typed.Accent, 0);
    EXPECT_NE(Picture(), up);
    Settle();
    Keys->Press(18);
    EXPECT_FALSE(Key(26).DrawnDown());
    EXPECT_EQ(Keyboard->WaitingDeadChar(), 0);
    // The dead key was repainted, and only with the key that used it.
    QApplication::processEvents();
    EXPECT_TRUE(PaintedRegion().contains(Key(26).Rect()));
    EXPECT_TRUE(PaintedRegion().contains(Key(18).Rect()));
    EXPECT_FALSE(PaintedRegion().intersects(Key(30).Rect()));
    Keys->Release(18);
    Settle();
    EXPECT_EQ(Picture(), up);

    // AltGr shows the keys' AltGr characters in their place: e the euro sign,
    // a key without one nothing.
    Keys->Press(-56);
    EXPECT_EQ(Key(18).GetChar(), 0x80);
    EXPECT_EQ(Key(26).GetChar(), '[');
    EXPECT_EQ(Key(30).GetChar(), 0);
    Keys->Release(-56);
    EXPECT_EQ(Key(18).GetChar(), 'e');
}

TEST_F(KeyboardTest, OnKeyAnswerDecidesWhetherTheEditGetsTheKey)
{
    Pass = false;
    QTest::keyClick(Window->windowHandle(), 'q');
    EXPECT_EQ(Edit->text(), "");
    ASSERT_EQ(Events.size(), 2u);
    EXPECT_EQ(Events[0].Character, 'q');
    Pass = true;
    QTest::keyClick(Window->windowHandle(), 'w');
    EXPECT_EQ(Edit->text(), "w");
}

TEST_F(KeyboardTest, UnassignedOnKeyPassesEverything)
{
    Keyboard->OnKey = nullptr;
    Keys->Press(30, Qt::Key_A, "a");
    EXPECT_TRUE(Key(30).Pressed);
    Keys->Release(30, Qt::Key_A);
    QTest::keyClick(Window->windowHandle(), 'b');
    EXPECT_EQ(Edit->text(), "ab");
}

TEST_F(KeyboardTest, DisabledKeyboardLetsKeysPassUntouched)
{
    Pass = false;
    Keys->Press(30, Qt::Key_A, "a");
    Keyboard->Enabled = false;
    Keys->Release(30, Qt::Key_A);
    Keys->Tap(31, Qt::Key_S, "s");
    EXPECT_EQ(Events.size(), 1u);
    EXPECT_EQ(Edit->text(), "s");
    EXPECT_FALSE(Key(31).Pressed);
    // Released while disabled: stays drawn pressed until its next event.
    EXPECT_TRUE(Key(30).Pressed);
    Keyboard->Enabled = true;
    Keys->Tap(30, Qt::Key_A, "a");
    EXPECT_FALSE(Key(30).Pressed);
}

TEST_F(KeyboardTest, HiddenKeyboardStillRelaysAndPaintsNothing)
{
    Keyboard->hide();
    Settle();
    Keys->Press(32);
    EXPECT_TRUE(Key(32).Pressed);
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].Character, 'd');
    QApplication::processEvents();
    EXPECT_TRUE(Keyboard->Painted.empty());

    // Shown again, it is painted with the key held.
    Keyboard->show();
    const QImage picture = Picture();
    const QRect key = Key(32).Rect();
    EXPECT_EQ(picture.pixel(key.left() + 4, key.center().y()),
              QColor(0xDF, 0xF3, 0xDF).rgb()); // zone 3 pressed
    Keys->Release(32);
}

TEST_F(KeyboardTest, KeyEventRepaintsOnlyThatKey)
{
    // Ctrl and Alt change no key's look: they repaint only themselves.
    for (int scanCode : {30, 57, -56, 14, 29}) {
        SCOPED_TRACE(scanCode);
        Keys->Press(scanCode);
        QApplication::processEvents();
        EXPECT_EQ(PaintedRegion(), QRegion(Key(scanCode).Rect()));
        Settle();
        Keys->Release(scanCode);
        QApplication::processEvents();
        EXPECT_EQ(PaintedRegion(), QRegion(Key(scanCode).Rect()));
        Settle();
    }
    // A held key repeating changes nothing: nothing is repainted.
    Keys->Press(30);
    Settle();
    Keys->RepeatRelease(30);
    Keys->Press(30);
    QApplication::processEvents();
    EXPECT_TRUE(Keyboard->Painted.empty());
    Keys->Release(30);
}

TEST_F(KeyboardTest, ShiftRepaintsTheKeysButNotTheFrame)
{
    Keys->Press(42);
    QApplication::processEvents();
    QRegion keys;
    for (const auto& key : Keyboard->Buttons())
        keys += key->Rect();
    EXPECT_EQ(PaintedRegion(), keys);
    Keys->Release(42);

    // A key out of its row's band still gets exactly its rectangle repainted.
    Keyboard->FindButton(30)->Top += 3;
    Keyboard->update();
    Settle();
    Keys->Press(42);
    QApplication::processEvents();
    QRegion moved;
    for (const auto& key : Keyboard->Buttons())
        moved += key->Rect();
    EXPECT_EQ(PaintedRegion(), moved);
    Keys->Release(42);
}

// The bounding box of the text pixels inside a key.
QRect TextBox(const QImage& picture, const QRect& key)
{
    QRect box;
    for (int y = key.top() + 3; y <= key.bottom() - 3; ++y)
        for (int x = key.left() + 3; x <= key.right() - 3; ++x)
            if (qGray(picture.pixel(x, y)) < 140)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(KeyboardTest, PressedKeyIsLighterWithItsTextOnePixelDownRight)
{
    const QRect g = Key(34).Rect(); // zone 4
    const QRect f = Key(33).Rect(); // zone 4, home key
    const QImage before = Picture();
    EXPECT_EQ(before.pixel(g.left() + 4, g.center().y()), QColor(0xAF, 0xE2, 0xE2).rgb());
    // The home marker's white corner.
    EXPECT_EQ(before.pixel(f.left() + 10, f.top() + 10), QColor(Qt::white).rgb());
    const QRect textBefore = TextBox(before, g);
    ASSERT_FALSE(textBefore.isEmpty());

    Keys->Press(34);
    Keys->Press(33);
    const QImage after = Picture();
    EXPECT_EQ(after.pixel(g.left() + 4, g.center().y()), QColor(0xDF, 0xF3, 0xF3).rgb());
    EXPECT_EQ(after.pixel(f.left() + 10, f.top() + 10), QColor(0xDF, 0xF3, 0xF3).rgb());
    EXPECT_EQ(TextBox(after, g), textBefore.translated(1, 1));
    Keys->Release(34);
    Keys->Release(33);
}

TEST_F(KeyboardTest, CharactersAreDrawnInTheLanguagesCodePage)
{
    // The same byte is a different letter in 1251 (Cyrillic) and 1252 (Latin).
    Keyboard->FindButton(30)->Value = 0xE4; // д in 1251, ä in 1252
    Keyboard->SetCharset(204);
    const QImage cyrillic = Picture();
    Keyboard->SetCharset(0);
    const QImage latin = Picture();
    const QRect a = Key(30).Rect();
    EXPECT_NE(cyrillic.copy(a), latin.copy(a));
}

// A typist's text over the keyboard, wired as the session wires its task:
// a right character moves on, and the hint is told the next one. The hint's
// time is moved by hand.
class KeyHintTest : public KeyboardTest {
protected:
    void SetUp() override
    {
        KeyboardTest::SetUp();
        Timer = TManualHintTimer::Install(Keyboard->Hint());
        Keyboard->OnKey = [this](std::uint32_t, int, int, std::uint8_t ch, bool down) {
            if (down && ch != 0 && Position < Text.size() && ch == std::uint8_t(Text[Position]))
                ++Position;
            Keyboard->SetHintCharacter(Position < Text.size() ? std::uint8_t(Text[Position]) : 0);
            return false;
        };
    }
    void Start(const std::string& text, THintMode mode)
    {
        Text = text;
        Position = 0;
        Keyboard->Hint().SetMode(mode);
        Keyboard->SetHintCharacter(std::uint8_t(Text[0]));
        Settle();
    }
    THintKeys Lit() const { return Keyboard->Hint().Lit(); }
    // The keys drawn lit, by scan code.
    std::vector<int> DrawnLit() const
    {
        std::vector<int> lit;
        for (const auto& key : Keyboard->Buttons())
            if (key->Hinted)
                lit.push_back(key->ScanCode);
        return lit;
    }

    TManualHintTimer* Timer = nullptr;
    std::string Text;
    std::size_t Position = 0;
};

TEST_F(KeyHintTest, LightsTheKeysOfTheExpectedCharacter)
{
    struct TRow {
        const char* Name;
        THintMode Mode;
        const char* Text;
        std::vector<int> Pressed; // taps before looking
        int Wait;                 // ms after them
        THintKeys Lit;
    };
    const TRow rows[] = {
        {"plain letter", THintMode::AtOnce, "f", {}, 0, {33, 4, 0, 0}},
        {"capital of the left hand: right Shift", THintMode::AtOnce, "F", {}, 0, {33, 4, 54, 8}},
        {"shifted sign of the right hand: left Shift",
         THintMode::AtOnce,
         ":",
         {},
         0,
         {39, 8, 42, 1}},
        {"shifted digit", THintMode::AtOnce, "!", {}, 0, {2, 1, 54, 8}},
        {"space: thumb", THintMode::AtOnce, " ", {}, 0, {57, 9, 0, 0}},
        {"a character no key types", THintMode::AtOnce, "\xE9", {}, 0, {}},
        {"right key: the hint moves on", THintMode::AtOnce, "fj", {33}, 0, {36, 5, 0, 0}},
        {"wrong key: the hint stays", THintMode::AtOnce, "fj", {36}, 0, {33, 4, 0, 0}},
        {"two wrong keys, one a Shift", THintMode::AtOnce, "F", {42, 30}, 0, {33, 4, 54, 8}},
        {"end of the text", THintMode::AtOnce, "f", {33}, 0, {}},
        {"off", THintMode::Off, "f", {}, 5000, {}},
        {"delayed: not before the delay", THintMode::Delayed, "f", {}, 999, {}},
        {"delayed: after the delay", THintMode::Delayed, "f", {}, 1000, {33, 4, 0, 0}},
        {"delayed: a pause after a wrong key", THintMode::Delayed, "fj", {36}, 1000, {33, 4, 0, 0}},
        {"delayed: a pause after a right key, on to a capital",
         THintMode::Delayed,
         "fJ",
         {33},
         1000,
         {36, 5, 42, 1}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Start(row.Text, row.Mode);
        for (int scanCode : row.Pressed)
            Keys->Tap(scanCode);
        Timer->Advance(row.Wait);
        EXPECT_EQ(Lit(), row.Lit);
        std::vector<int> drawn;
        if (!row.Lit.Empty())
            drawn.push_back(row.Lit.Key);
        if (row.Lit.Shift)
            drawn.push_back(row.Lit.Shift);
        std::sort(drawn.begin(), drawn.end());
        std::vector<int> actual = DrawnLit();
        std::sort(actual.begin(), actual.end());
        EXPECT_EQ(actual, drawn);
    }
}

TEST_F(KeyHintTest, ComposedCharactersShowTheDeadKeyThenTheKeyThatCompletesThem)
{
    ASSERT_NO_FATAL_FAILURE(LoadDeadKeyLayout());
    struct TRow {
        const char* Name;
        const char* Text;
        std::vector<int> Pressed; // taps before looking
        THintKeys Lit;
    };
    const TRow rows[] = {
        {"e with circumflex: first the dead key", "\xEA", {}, {26, 8, 0, 0}},
        {"then e", "\xEA", {26}, {18, 3, 0, 0}},
        {"its capital: then Shift and e", "\xCA", {26}, {18, 3, 54, 8}},
        {"e with diaeresis: Shift and the dead key", "\xEB", {}, {26, 8, 42, 1}},
        {"composed and typed: on to the next", "\xEAx", {26, 18}, {45, 2, 0, 0}},
        {"^ that another key types directly: that key", "^", {}, {7, 4, 54, 8}},
        {"^ after the dead key: the space bar", "^", {26}, {57, 9, 0, 0}},
        {"the euro sign: e with right Alt", "\x80", {}, {18, 3, -56, 9}},
        {"[: the AltGr level of the dead key's key", "[", {}, {26, 8, -56, 9}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Start(row.Text, THintMode::AtOnce);
        for (int scanCode : row.Pressed)
            Keys->Tap(scanCode);
        EXPECT_EQ(Lit(), row.Lit);
        Keys->Tap(1); // Esc: no dead key waits for the next row
    }
}

TEST_F(KeyHintTest, CapsLockTurnsRoundWhichLettersNeedShift)
{
    SetCapsLock(true);
    Start("Ff!", THintMode::AtOnce);
    EXPECT_EQ(Lit(), (THintKeys{33, 4, 0, 0}));
    Keys->Tap(33);
    EXPECT_EQ(Lit(), (THintKeys{33, 4, 54, 8}));
    // Caps Lock off while a small letter is due: the Shift goes.
    SetCapsLock(false);
    EXPECT_EQ(Lit(), (THintKeys{33, 4, 0, 0}));
    Keys->Tap(33);
    EXPECT_EQ(Lit(), (THintKeys{2, 1, 54, 8})); // signs keep their Shift either way
}

TEST_F(KeyHintTest, DelayedHintWaitsForAPauseAfterTheLastKey)
{
    Start("fff", THintMode::Delayed);
    Timer->Advance(600);
    Keys->Tap(33);       // a key at 600 ms
    Timer->Advance(900); // the first timer fires at 1000, 400 ms after it
    EXPECT_TRUE(Lit().Empty());
    Timer->Advance(100); // 1000 ms after the key
    EXPECT_EQ(Lit().Key, 33);

    // Any key hides it, a command key too; steady typing keeps it hidden and
    // does not start the timer at every key.
    Keys->Tap(59); // F1
    EXPECT_TRUE(Lit().Empty());
    const int starts = Timer->Starts;
    for (int i = 0; i < 5; ++i) {
        Keys->Tap(36);
        Timer->Advance(150);
    }
    EXPECT_TRUE(Lit().Empty());
    EXPECT_LE(Timer->Starts - starts, 1);

    // A new delay or mode counts from the change.
    Keyboard->Hint().SetDelay(200);
    Timer->Advance(199);
    EXPECT_TRUE(Lit().Empty());
    Timer->Advance(1);
    EXPECT_EQ(Lit().Key, 33);
    Keyboard->Hint().SetMode(THintMode::Off);
    EXPECT_TRUE(Lit().Empty());
    Keyboard->Hint().SetMode(THintMode::AtOnce);
    EXPECT_EQ(Lit().Key, 33);
}

TEST_F(KeyHintTest, LitKeyHasAStrongerZoneColourAndAnOutline)
{
    const QRect f = Key(33).Rect(); // zone 4, home key
    const QRect shift = Key(54).Rect();
    Start("F", THintMode::AtOnce);
    const QImage lit = Picture();
    // Face: the zone's colour (0xE2E2AF) twice as strong; outline darker.
    const QColor face(0x7C, 0xE2, 0xE2);
    EXPECT_EQ(lit.pixel(f.left() + 6, f.center().y()), face.rgb());
    const QColor outline(lit.pixel(f.left() + 1, f.center().y()));
    EXPECT_LT(outline.lightness(), 110);
    // The right Shift in the colour of the right little finger (zone 8).
    EXPECT_EQ(lit.pixel(shift.left() + 6, shift.center().y()), QColor(0x7C, 0xE2, 0x7C).rgb());
    // Typed, the key goes back to its own colour.
    Keys->Press(54);
    Keys->Tap(33);
    Keys->Release(54);
    const QImage after = Picture();
    EXPECT_EQ(after.pixel(f.left() + 6, f.center().y()), QColor(0xAF, 0xE2, 0xE2).rgb());
    EXPECT_EQ(after.pixel(shift.left() + 6, shift.center().y()), QColor(0xE2, 0xE2, 0xE2).rgb());
}

TEST_F(KeyHintTest, AKeystrokeRepaintsOnlyTheKeysWhoseLookChanged)
{
    Start("fjJ", THintMode::AtOnce);
    // The right key: itself (pressed, no longer lit) and the next key lit.
    Keys->Press(33);
    QApplication::processEvents();
    EXPECT_EQ(PaintedRegion(), QRegion(Key(33).Rect()) + Key(36).Rect());
    Settle();
    Keys->Release(33);
    QApplication::processEvents();
    EXPECT_EQ(PaintedRegion(), QRegion(Key(33).Rect()));
    Settle();
    // A wrong key: only itself; the lit key stays as it is.
    Keys->Tap(32);
    QApplication::processEvents();
    EXPECT_EQ(PaintedRegion(), QRegion(Key(32).Rect()));
    Settle();
    // On to a capital of the same key: the key keeps its colour and is only
    // repainted for being pressed; the left Shift lights up.
    Keys->Press(36);
    QApplication::processEvents();
    EXPECT_EQ(PaintedRegion(), QRegion(Key(36).Rect()) + Key(42).Rect());
    Keys->Release(36);
    Settle();
    // Hint off: the lit keys once, then typing repaints as without a hint.
    Keyboard->Hint().SetMode(THintMode::Off);
    QApplication::processEvents();
    EXPECT_EQ(PaintedRegion(), QRegion(Key(36).Rect()) + Key(42).Rect());
}

// An options store in memory, read and written like the INI store.
struct TMemoryOptions {
    std::map<std::string, std::string> Values;

    std::string Path(const std::string& section, const std::string& key) const
    {
        return section + "/" + key;
    }
    bool ReadBool(const std::string& section, const std::string& key, bool def)
    {
        auto it = Values.find(Path(section, key));
        return it == Values.end() ? def : it->second != "0";
    }
    TColor ReadColor(const std::string& section, const std::string& key, TColor def)
    {
        auto it = Values.find(Path(section, key));
        return it == Values.end() ? def : static_cast<TColor>(std::stoul(it->second, nullptr, 16));
    }
    int ReadInteger(const std::string& section, const std::string& key, int def)
    {
        auto it = Values.find(Path(section, key));
        return it == Values.end() ? def : std::stoi(it->second);
    }
    void WriteInteger(const std::string& section, const std::string& key, int value)
    {
        Values[Path(section, key)] = std::to_string(value);
    }
    void WriteBool(const std::string& section, const std::string& key, bool value)
    {
        Values[Path(section, key)] = value ? "1" : "0";
    }
    void WriteColor(const std::string& section, const std::string& key, TColor value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%06X", value);
        Values[Path(section, key)] = text;
    }
};

TEST_F(KeyboardTest, DisplayOnlyKeyboardLeavesTheRealOneWorking)
{
    // Beside the real one in the same window, as the statistics window's is.
    auto display = std::make_unique<TSpyKeyboard>(Window.get(), TKeyboardMode::DisplayOnly);
    Window->layout()->addWidget(display.get());
    display->Enabled = true;
    int displayCalls = 0;
    display->OnKey = [&](std::uint32_t, int, int, std::uint8_t, bool) {
        return ++displayCalls, false;
    };
    display->SetKeyColors({{30, 0x0000FF}, {57, 0x00FF00}});
    display->show();
    Settle();
    display->Painted.clear();

    // Red on A, green on the space bar, zone colours elsewhere.
    const QImage heat = display->grab().toImage();
    const QRect a = display->FindButton(30)->Rect();
    const QRect space = display->FindButton(57)->Rect();
    EXPECT_EQ(heat.pixel(a.left() + 4, a.center().y()), QColor(0xFF, 0, 0).rgb());
    EXPECT_EQ(heat.pixel(space.left() + 4, space.center().y()), QColor(0, 0xFF, 0).rgb());
    Settle();
    display->Painted.clear();

    Keys->Press(30, Qt::Key_A, "a");
    Keys->Press(42);
    QApplication::processEvents();
    EXPECT_EQ(displayCalls, 0);
    EXPECT_TRUE(display->Painted.empty()); // neither the key nor Shift changes it
    EXPECT_FALSE(display->FindButton(30)->DrawnPressed);
    ASSERT_EQ(Events.size(), 2u);
    EXPECT_TRUE(Key(30).DrawnPressed);
    Keys->Release(42);
    Keys->Release(30, Qt::Key_A);

    // Two interactive keyboards both relay; destroying one keeps the other.
    auto other = std::make_unique<TKXKeyboard>();
    other->Enabled = true;
    int otherCalls = 0;
    other->OnKey = [&](std::uint32_t, int, int, std::uint8_t, bool) { return ++otherCalls, true; };
    Events.clear();
    Keys->Tap(31, Qt::Key_S, "s");
    EXPECT_EQ(Events.size(), 2u);
    EXPECT_EQ(otherCalls, 2);
    other.reset();
    display.reset();
    Events.clear();
    Keys->Tap(32, Qt::Key_D, "d");
    EXPECT_EQ(Events.size(), 2u);
}

TEST_F(KeyboardTest, RemembersVisibilityAndFrameColours)
{
    TMemoryOptions options;
    Keyboard->LoadState(options, "SessionForm");
    EXPECT_FALSE(Keyboard->isHidden());
    EXPECT_EQ(Keyboard->BorderColor, 0x808080u);

    options.Values["SessionForm/Keyboard.Visible"] = "0";
    options.Values["SessionForm/Keyboard.BorderColor"] = "112233";
    options.Values["SessionForm/Keyboard.BackgroundColor"] = "F0F0F0";
    EXPECT_TRUE(Keyboard->LoadState(options, "SessionForm"));
    EXPECT_TRUE(Keyboard->isHidden());
    EXPECT_EQ(Keyboard->BorderColor, 0x112233u);
    EXPECT_EQ(Keyboard->BackgroundColor, 0xF0F0F0u);

    // Saved while the whole window is hidden: the keyboard's own flag counts.
    Keyboard->show();
    Window->hide();
    Keyboard->BackgroundColor = 0x00FF00;
    TMemoryOptions saved;
    EXPECT_TRUE(Keyboard->SaveState(saved, "SessionForm"));
    EXPECT_EQ(saved.Values, (std::map<std::string, std::string>{
                                {"SessionForm/Keyboard.Visible", "1"},
                                {"SessionForm/Keyboard.BorderColor", "112233"},
                                {"SessionForm/Keyboard.BackgroundColor", "00FF00"},
                                {"SessionForm/Keyboard.Hint", "2"},
                                {"SessionForm/Keyboard.HintDelay", "1000"}}));
}

} // namespace
