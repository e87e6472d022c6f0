#pragma once

#include "common/Colors.h"
#include "keyboard/DeadKeys.h"
#include "platform/Fonts.h"
#include "platform/ShapedText.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <cstdint>
#include <string>

class QPainter;
class TKXKeyboard;

// Kind of key. Only letters behave differently: Caps Lock inverts their Shift
// state. Control keys behave as signs; the type only labels them.
enum TKeyType : std::uint8_t { ktSign = 0, ktLetter = 1, ktControl = 2 };

// The text style of a key. Name is the Windows face name (resolved through
// platform/Fonts.h when drawn); Size is in points at 96 dots per inch;
// Charset is the font character set whose code page the key's bytes are in.
struct TKeyFont {
    std::string Name = TahomaFontName;
    int Size = 8;
    TColor Color = 0x000000;
    int Charset = 0;
};

// One key of the on-screen keyboard, owned by its keyboard.
class TKXKeyboardButton {
public:
    explicit TKXKeyboardButton(TKXKeyboard* keyboard);

    TKeyType KeyType = ktSign;
    bool Pressed = false; // down, as last reported by the key events
    bool Home = false;    // resting key of a finger, drawn with a marker
    // Position within the key area (the keyboard adds its margins) and size.
    int Left = 0;
    int Top = 0;
    int Width = 20;
    int Height = 20;
    int Radius = 4; // width and height of the corner ellipses
    TColor Color = 0xFFFFFF;
    TColor BorderColor = 0x000000;
    TKeyFont Font;
    int ScanCode = 0;            // set 1, negated for E0 keys
    int Zone = 0;                // finger zone 0..9
    std::uint8_t Value = 0;      // typed without Shift; 0: nothing
    std::uint8_t ShiftValue = 0; // typed with Shift; 0: nothing
    // Typed with right Alt (AltGr) held, without and with Shift; 0: nothing.
    std::uint8_t AltGrValue = 0;
    std::uint8_t AltGrShiftValue = 0;
    // The levels (TKeyLevel bits) at which the key is a dead key: its
    // character there types nothing by itself but composes with the next key.
    std::uint8_t DeadLevels = 0;
    std::string Caption; // drawn instead of the character when not empty
    TKXKeyboard* Keyboard;

    // The state seen at the last state update, and what it changed.
    bool DrawnPressed = false;
    bool DrawnShift = false; // Shift held, inverted by Caps Lock on letter keys
    bool DrawnAltGr = false; // right Alt held
    bool DrawnCtrl = false;
    bool DrawnAlt = false;
    bool Changed = false;
    bool PressedChanged = false;
    // A dead key typed and waiting for the key it composes with: drawn held
    // down until then.
    bool DeadWaiting = false;
    bool DrawnDeadWaiting = false;
    // Pressed or Shift changed: the key looks different. Ctrl and Alt change
    // no pixel, so a change of theirs alone repaints nothing.
    bool LookChanged = false;
    // Lit by the next-key hint, in the colours of the finger zone HintZone
    // (the Shift key takes its little finger's).
    bool Hinted = false;
    int HintZone = 0;

    // The level of the sampled Shift and AltGr state.
    int Level() const { return (DrawnAltGr ? klAltGr : klBase) | (DrawnShift ? klShift : 0); }
    // The key's character at a level.
    std::uint8_t CharAt(int level) const
    {
        const std::uint8_t chars[4] = {Value, ShiftValue, AltGrValue, AltGrShiftValue};
        return chars[level & 3];
    }
    // The character the key types in the sampled Shift and AltGr state.
    std::uint8_t GetChar() const { return CharAt(Level()); }
    // Whether that character is a dead key's.
    bool IsDead() const { return (DeadLevels & LevelBit(Level())) != 0; }
    // Drawn pressed: down, or a dead key waiting for its next key.
    bool DrawnDown() const { return DrawnPressed || DrawnDeadWaiting; }
    // The caption, or else the one-character string of GetChar.
    std::string GetText() const;

    // Samples the modifiers and works out what changed since the last update.
    void UpdateState();
    // UpdateState, then asks for a repaint of the key if its look changed and
    // the keyboard is visible.
    void Refresh();
    // Works out the texts drawn on the key without and with Shift, their font
    // and their place from the caption or characters, the font and the
    // character set. Called whenever one of them changes, never while
    // painting or handling a key.
    void PrepareText();
    // Draws the key as last prepared. No state changes.
    void Draw(QPainter& painter) const;

    // The key's rectangle on the keyboard, margins included.
    QRect Rect() const;

private:
    // What PrepareText worked out for each Shift state: the text and its cell
    // relative to the key's top left corner when the key is up (the cell is
    // filled with the face colour).
    struct TTextLook {
        QString Text;
        TShapedText Shape; // the text's glyphs, shaped once
        QRect Cell;
        int Ascent = 0;
    };
    // By level (TKeyLevel); while AltGr is not held the key also shows its
    // AltGr character of the Shift state, small, in its bottom right corner.
    TTextLook Looks[4];
    TTextLook Corners[2];
    QFont TextFont;
    QFont CornerFont;
};
